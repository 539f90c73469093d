/*
 * Finds nodes by testing content ids against a matcher built once from names and groups. A nearby
 * search walks cubic shells outward and stops at the first hit, while a box search collects all
 * hits in order. Both read unloaded or out-of-world cells as "ignore", so they neither load nor
 * generate blocks.
 */
#include "engine/map/node_search.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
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
            // A name with no registered id is dropped; if nothing else is listed,
            // matches_nothing() lets the searches return at once.
            ids_.push_back(*id);
        }
    }
}

bool NodeMatcher::matches(platform::ContentId id) {
    if (id >= answers_.size()) answers_.resize(static_cast<std::size_t>(id) + 1, -1);
    std::int8_t& answer = answers_[id];
    // An answer stays for the matcher's lifetime, so later changes to a node's groups go
    // unnoticed.
    if (answer < 0) {
        bool yes = std::find(ids_.begin(), ids_.end(), id) != ids_.end();
        for (const auto& group : groups_)
            if (!yes && registry_.in_group(id, group)) yes = true;
        answer = yes ? 1 : 0;
    }
    return answer == 1;
}

namespace {

// The blocks of a cube at most three blocks wide, each looked up when first read.
class CubeBlocks {
public:
    static constexpr int max_radius = 16;  // a cube of 2 * 16 + 1 nodes spans three blocks an axis

    CubeBlocks(Map& map, const NodePos& lo) : map_(map), base_(block_containing(lo)) {}

    platform::ContentId content_at(const NodePos& p) {
        if (!in_world(p)) return content_ignore;
        const BlockPos bp = block_containing(p);
        // Slot in a 3x3x3 grid counted from the lowest block: offset (2, 1, 0) gives 2 + 3 = 5. p
        // must lie within the cube, or the slot leaves 0..26.
        const int s = (bp.x - base_.x) + 3 * (bp.y - base_.y) + 9 * (bp.z - base_.z);
        const std::uint32_t bit = std::uint32_t{1} << s;
        // The bit tells a block not yet looked up from one found unloaded, as both hold nullptr.
        if (!(known_ & bit)) {
            blocks_[s] = map_.block(bp);
            known_ |= bit;
        }
        return blocks_[s] ? blocks_[s]->content[local_index(p)] : content_ignore;
    }

private:
    Map& map_;
    BlockPos base_;
    std::array<const MapBlock*, 27> blocks_{};
    std::uint32_t known_ = 0;
};

}  // namespace

std::optional<NodePos> find_nearby(Map& map, NodeMatcher& matcher, const NodePos& centre, int radius) {
    if (radius < 0 || matcher.matches_nothing()) return std::nullopt;
    radius = std::min(radius, max_search_radius);
    if (radius <= CubeBlocks::max_radius) {
        CubeBlocks cube(map, centre - NodePos{radius, radius, radius});
        for (int r = 0; r <= radius; ++r)
            for (int dz = -r; dz <= r; ++dz)
                for (int dy = -r; dy <= r; ++dy) {
                    // Inside the shell's z and y limits only the two x faces belong to it: with r
                    // = 2, dz = 0, dy = 1, dx takes -2 and 2. At r = 0 the step is 1, since 0
                    // would never end the loop.
                    const int step = std::abs(dz) < r && std::abs(dy) < r ? 2 * r : 1;
                    for (int dx = -r; dx <= r; dx += step) {
                        const NodePos p{centre.x + dx, centre.y + dy, centre.z + dz};
                        if (matcher.matches(cube.content_at(p))) return p;
                    }
                }
        return std::nullopt;
    }
    // Wider cubes can span more than three blocks an axis, so the map is asked directly.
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
    // Each axis is tested by itself because two inverted axes would multiply to a positive count.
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

}  // namespace engine
