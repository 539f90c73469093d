/*
 * Chooses the feet position for a player whom nothing else places. A readable static_spawnpoint
 * wins; otherwise the area around the origin is loaded and searched in growing square rings, each
 * column from the top down. Cells are sorted into kinds first, and the first thing in a column
 * that is not open decides that column. If no ring yields dry ground, the highest node at the
 * origin is used, whatever it is.
 */
#include "engine/world/spawn.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/map/map.hpp"
#include "engine/world/node_shapes.hpp"
#include "platform/text.hpp"

namespace engine {

namespace {

std::optional<double> parse_coordinate(std::string_view text) {
    text = platform::trimmed(text, platform::spaces_and_tabs);
    // from_chars takes no leading plus sign, so it is removed here. It does read "inf" and "nan",
    // which the finite test below refuses, and text left over, as in "5m", fails the end test.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

enum class Cell { unknown, open, ground, other };

Cell classify(Server& server, const NodePos& p) {
    const platform::ContentId id = server.map().content_at(p);
    if (id == content_ignore) return Cell::unknown;
    const platform::NodeDef& def = server.registry().node_def(id);
    // Tested before the shape, so a solid node that hurts is never taken for ground.
    if (def.liquid_kind != "none" || def.damage_per_second > 0) return Cell::other;
    return node_shapes(server).kind(id) != ShapeKind::none ? Cell::ground : Cell::open;
}

// The height a player stands at on a ground node: the top of its boxes.
double standing_height(Server& server, const NodePos& p) {
    const auto node = server.map().cell(p);
    // Tops are measured from the node's centre: a full cube at y 10 gives 10.5, a half slab 10. A
    // cell that cannot be read counts as a full cube, and no top goes below the node's bottom
    // face.
    const double top = node ? node_shapes(server).top(node->content, node->param2) : 0.5;
    return p.y + std::max(top, -0.5);
}

// The surface of one column, when it is dry ground under two free cells.
std::optional<double> dry_surface(Server& server, int x, int z) {
    for (int y = spawn_search_top; y >= spawn_search_bottom; --y) {
        const Cell cell = classify(server, {x, y, z});
        if (cell == Cell::open) continue;
        // Liquid, harm or an unknown cell ends the column; looking further down could find ground
        // beneath a lake.
        if (cell != Cell::ground) return std::nullopt;
        if (classify(server, {x, y + 1, z}) == Cell::open && classify(server, {x, y + 2, z}) == Cell::open)
            return standing_height(server, {x, y, z});
        return std::nullopt;
    }
    return std::nullopt;
}

// The first dry surface on the square ring at distance r from the origin.
std::optional<platform::Position> search_ring(Server& server, int r) {
    const auto at = [&](int x, int z) -> std::optional<platform::Position> {
        if (const auto y = dry_surface(server, x, z)) return platform::Position{double(x), *y, double(z)};
        return std::nullopt;
    };
    if (r == 0) return at(0, 0);
    // Walks the four sides together, each stopping short of the corner where the next begins, so
    // the 8r columns are visited once each. For r = 1, i = -1 gives the corners and i = 0 the side
    // middles.
    for (int i = -r; i < r; ++i) {
        for (const auto& [x, z] : {std::pair{i, -r}, std::pair{r, i}, std::pair{-i, r}, std::pair{-r, -i}})
            if (auto found = at(x, z)) return found;
    }
    return std::nullopt;
}

platform::Position above_origin(Server& server) {
    for (int y = spawn_search_top; y >= spawn_search_bottom; --y) {
        const platform::ContentId id = server.map().content_at({0, y, 0});
        if (id != content_air && id != content_ignore) return {0, y + 0.5, 0};
    }
    return {0, 0.5, 0};
}

}  // namespace

std::optional<platform::Position> parse_spawn_point(std::string_view text) {
    text = platform::trimmed(text, platform::spaces_and_tabs);
    // Parentheses are removed only as a pair; a single one stays and makes its coordinate
    // unreadable.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    const auto first = text.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = text.find(',', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto x = parse_coordinate(text.substr(0, first));
    const auto y = parse_coordinate(text.substr(first + 1, second - first - 1));
    // A further comma stays in this last part and makes it fail, so four numbers are refused.
    const auto z = parse_coordinate(text.substr(second + 1));
    if (!x || !y || !z) return std::nullopt;
    const platform::Position pos{*x, *y, *z};
    if (!in_world(pos)) return std::nullopt;
    return pos;
}

platform::Position spawn_point(Server& server) {
    if (const auto text = server.settings().get("static_spawnpoint");
        text && !platform::trimmed(*text, platform::spaces_and_tabs).empty()) {
        if (const auto fixed = parse_spawn_point(*text)) return *fixed;
        server.log().write("error", "static_spawnpoint \"" + *text +
                                        "\" is not x,y,z within the world; a spawn point near the origin is used");
    }
    // Must come before the search, since an unknown cell gives its column up. The 2 extra nodes
    // hold the free cells tested above ground at the top height.
    server.map().emerge_area({-spawn_search_radius, spawn_search_bottom, -spawn_search_radius},
                             {spawn_search_radius, spawn_search_top + 2, spawn_search_radius});
    for (int r = 0; r <= spawn_search_radius; ++r)
        if (auto found = search_ring(server, r)) return *found;
    return above_origin(server);
}

}  // namespace engine
