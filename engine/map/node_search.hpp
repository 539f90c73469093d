#pragma once
// Finding nodes by name or group near a point or in a box.
#include <optional>
#include <string>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Map;
class Registry;

// Tells whether a content id matches a list of names and "group:" entries; the answer is
// worked out once per content id.
class NodeMatcher {
public:
    NodeMatcher(const Registry& registry, const std::vector<std::string>& names);
    bool matches(platform::ContentId id);
    bool matches_nothing() const { return ids_.empty() && groups_.empty(); }

private:
    const Registry& registry_;
    std::vector<platform::ContentId> ids_;
    std::vector<std::string> groups_;
    std::vector<std::int8_t> answers_;  // -1 unknown, 0 no, 1 yes
};

// Most cells one box search looks at; a larger box finds nothing.
inline constexpr std::int64_t max_search_cells = std::int64_t{16} << 20;

// Largest radius of a nearby search whose cube fits max_search_cells; larger ones are cut to it.
inline constexpr int max_search_radius = 127;

// A matching node within `radius` of `centre` on every axis, nearest shells first.
std::optional<NodePos> find_nearby(Map& map, NodeMatcher& matcher, const NodePos& centre, int radius);

// Every matching node of the box (corners included), x fastest, then y, then z.
std::vector<NodePos> find_in_box(Map& map, NodeMatcher& matcher, const NodePos& lo, const NodePos& hi);

}  // namespace engine
