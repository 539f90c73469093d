// Region arithmetic, the node-name rule and the look axis.
#include <cmath>

#include "mods/plotwright/plotwright.hpp"
#include "mods/plotwright/region_cells.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"

namespace mods {

using platform::Position;

// Each coordinate is sorted by itself, so the results may be corners that neither argument named:
// (1, 5, 0) and (3, 2, 4) give (1, 2, 0) and (3, 5, 4).
std::pair<Position, Position> PlotwrightTable::sort_pos(const Position& a, const Position& b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

std::int64_t PlotwrightTable::volume(const Position& a, const Position& b) {
    return plotwright_parts::region_of(a, b).volume();
}

std::optional<std::string> PlotwrightTable::resolve_node_name(std::string_view name) {
    if (name.empty() || name == "ignore") return std::nullopt;
    // The name as given wins over the prefixed one, so "stone" becomes "default:stone" only when
    // no node is defined as plain "stone".
    if (platform::lookup_node_def(name)) return std::string(name);
    std::string prefixed = "default:" + std::string(name);
    if (platform::lookup_node_def(prefixed)) return prefixed;
    return std::nullopt;
}

std::pair<Axis, int> PlotwrightTable::look_axis_of(const platform::Vector& dir) {
    const double d[3] = {dir.x, dir.y, dir.z};
    const double ax = std::abs(dir.x), ay = std::abs(dir.y), az = std::abs(dir.z);
    Axis axis;
    // A tie goes to the later axis: (1, 1, 0) gives y. The zero vector falls through to z with
    // sign -1, since only a component above zero counts as positive.
    if (ax > ay) axis = ax > az ? 0 : 2;
    else axis = ay > az ? 1 : 2;
    return {axis, d[axis] > 0 ? 1 : -1};
}

std::optional<std::pair<Axis, int>> PlotwrightTable::player_axis(std::string_view player) {
    const platform::ObjectHandle object = platform::find_player(player);
    if (!object) return std::nullopt;
    return look_axis_of(platform::look_direction(object));
}

}  // namespace mods
