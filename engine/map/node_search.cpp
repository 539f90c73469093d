#include "engine/map/node_search.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/content/registry.hpp"
#include "engine/map/map.hpp"

namespace engine {

NodeMatcher::NodeMatcher(const Registry& registry, const std::vector<std::string>& names) : registry_(registry) {
    constexpr std::string_view group_prefix = "group:";
    for (const auto& name : names) {
        if (name.starts_with(group_prefix)) {
            groups_.push_back(name.substr(group_prefix.size()));
        } else if (auto id = registry.find_content_id(name)) {
            ids_.push_back(*id);
        }
    }
}

bool NodeMatcher::matches(platform::ContentId id) {
    if (id >= answers_.size()) answers_.resize(static_cast<std::size_t>(id) + 1, -1);
    std::int8_t& answer = answers_[id];
    if (answer < 0) {
        bool yes = std::find(ids_.begin(), ids_.end(), id) != ids_.end();
        for (const auto& group : groups_)
            if (!yes && registry_.in_group(id, group)) yes = true;
        answer = yes ? 1 : 0;
    }
    return answer == 1;
}

std::optional<NodePos> find_nearby(Map& map, NodeMatcher& matcher, const NodePos& centre, int radius) {
    if (radius < 0 || matcher.matches_nothing()) return std::nullopt;
    radius = std::min(radius, max_search_radius);
    for (int r = 0; r <= radius; ++r) {
        // The shell of cells whose largest axis distance is exactly r.
        for (int dz = -r; dz <= r; ++dz)
            for (int dy = -r; dy <= r; ++dy) {
                const bool inner = std::abs(dz) < r && std::abs(dy) < r;
                const int step = inner ? 2 * r : 1;
                for (int dx = -r; dx <= r; dx += step) {
                    const NodePos p{centre.x + dx, centre.y + dy, centre.z + dz};
                    if (matcher.matches(map.content_at(p))) return p;
                }
            }
    }
    return std::nullopt;
}

std::vector<NodePos> find_in_box(Map& map, NodeMatcher& matcher, const NodePos& lo, const NodePos& hi) {
    std::vector<NodePos> found;
    const std::int64_t cells = std::int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
    if (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z || cells > max_search_cells || matcher.matches_nothing())
        return found;
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                const NodePos p{x, y, z};
                if (matcher.matches(map.content_at(p))) found.push_back(p);
            }
    return found;
}

} // namespace engine
