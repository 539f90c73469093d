/*
 * Writes trunks and crowns into one chunk's node array, working from columns that reach past the
 * chunk on each side. place_trees picks the columns that grow a tree and hands each to a
 * TreeWriter, which works out the whole tree in world coordinates and drops the nodes outside the
 * chunk. Random choices come from a hash of the world seed and the node position, so neighbouring
 * chunks agree on a crown they share.
 */
#include "engine/mapgen/terrain_trees.hpp"

#include <algorithm>

#include "engine/mapgen/hashing.hpp"

namespace engine::mapgen {
namespace {

constexpr std::uint64_t crown_salt = 0xBB67AE8584CAA73Bull;
constexpr std::uint64_t apple_salt = 0x3C6EF372FE94F82Bull;
constexpr double apple_chance = 0.04;

// Holds references to the caller's area, roles and content, so it must not outlive the place_trees
// call that makes it.
class TreeWriter {
public:
    TreeWriter(std::uint64_t world_seed, const ChunkArea& area, const TerrainRoles& roles,
               std::vector<platform::ContentId>& content)
        : seed_(world_seed), area_(area), roles_(roles), content_(content) {}

    void tree(int x, int base, int z, int height) {
        const int top = base + height - 1;
        trunk(x, base, top, z, roles_.tree);
        // With base 10 and height 5 the top is 14: layers 12 to 14 are five nodes wide and layer
        // 15 is three wide.
        for (int y = top - 2; y <= top + 1; ++y) {
            const int radius = y <= top ? 2 : 1;
            for (int dz = -radius; dz <= radius; ++dz)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const bool corner = (dx == radius || dx == -radius) && (dz == radius || dz == -radius);
                    if (corner && crown_draw(x + dx, y, z + dz) < 0.5) continue;
                    // Needs a salt of its own: a kept corner has drawn at least 0.5, so the same
                    // draw could not also be below 0.04 and corners would bear no apples.
                    const bool apple = hash_fraction(node_hash(seed_ ^ apple_salt, x + dx, y, z + dz)) < apple_chance;
                    leaf(x + dx, y, z + dz, apple ? roles_.apple : roles_.leaves);
                }
        }
    }

    void jungle_tree(int x, int base, int z, int height) {
        const int top = base + height - 1;
        trunk(x, base, top, z, roles_.jungletree);
        for (int y = top - 2; y <= top + 2; ++y) {
            const int radius = y <= top ? 3 : top + 3 - y;
            for (int dz = -radius; dz <= radius; ++dz)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int d2 = dx * dx + dz * dz;
                    if (d2 > radius * radius + 1) continue;
                    // At radius 3 the offset (2, 2) gives 8 and is kept, (3, 0) and (3, 1) give 9
                    // and 10 and depend on the draw, and (3, 2) gives 13 and was cut above.
                    if (d2 >= radius * radius && crown_draw(x + dx, y, z + dz) < 0.3) continue;
                    leaf(x + dx, y, z + dz, roles_.jungleleaves);
                }
        }
    }

private:
    double crown_draw(int x, int y, int z) const { return hash_fraction(node_hash(seed_ ^ crown_salt, x, y, z)); }

    // A trunk replaces air and crowns; crowns fill only air. The result does not depend on
    // which of two touching trees is written first.
    void trunk(int x, int from, int to, int z, platform::ContentId id) {
        if (x < area_.min().x || x > area_.max().x || z < area_.min().z || z > area_.max().z) return;
        for (int y = std::max(from, area_.min().y); y <= std::min(to, area_.max().y); ++y) {
            platform::ContentId& node = content_[area_.index(x, y, z)];
            if (node == roles_.air || node == roles_.leaves || node == roles_.jungleleaves || node == roles_.apple)
                node = id;
        }
    }

    void leaf(int x, int y, int z, platform::ContentId id) {
        if (!area_.contains(x, y, z)) return;
        platform::ContentId& node = content_[area_.index(x, y, z)];
        if (node == roles_.air) node = id;
    }

    std::uint64_t seed_;
    const ChunkArea& area_;
    const TerrainRoles& roles_;
    std::vector<platform::ContentId>& content_;
};

}  // namespace

void place_trees(std::uint64_t world_seed, const ChunkArea& area, const std::vector<Column>& columns,
                 const TerrainRoles& roles, std::vector<platform::ContentId>& content) {
    if (roles.tree == roles.air) return;
    TreeWriter writer(world_seed, area, roles, content);
    const int width = ChunkArea::side + 2 * tree_reach;
    const NodePos min = area.min(), max = area.max();
    for (int k = 0; k < width; ++k)
        for (int j = 0; j < width; ++j) {
            const Column& c = columns[static_cast<std::size_t>(k * width + j)];
            if (c.growth != Growth::tree && c.growth != Growth::jungle_tree) continue;
            const int base = c.surface + 1;
            const int top = c.surface + c.tree_height;
            // A jungle crown ends at top + 2, the highest node either kind writes. With surface 8
            // and height 5 that is 15, so a chunk starting at y 16 skips the tree.
            if (top + 2 < min.y || base > max.y) continue;
            const int x = min.x - tree_reach + j, z = min.z - tree_reach + k;
            if (c.growth == Growth::tree) writer.tree(x, base, z, c.tree_height);
            else writer.jungle_tree(x, base, z, c.tree_height);
        }
}

}  // namespace engine::mapgen
