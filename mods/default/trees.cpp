// The tree growers: a plain or apple tree and a jungle tree with roots, written into the
// content list of a voxel buffer. Each draws its random choices from one generator made from
// its seed, in a fixed order, so a seed and the surroundings fix the tree.
//
// A grower writes only into cells that hold air, apart from the trunk's foot (the sapling's
// own cell). Cells that read "ignore" are never written: they are not loaded, and a tree
// must not reach into the map it cannot see.
#include "mods/default/trees.hpp"

#include <array>

#include "platform/node_name.hpp"
#include "platform/noise.hpp"
#include "platform/voxel_world.hpp"

namespace mods::trees {

namespace {

using platform::BoxIndexer;
using platform::ContentId;
using platform::ContentList;
using platform::Position;
using platform::RandomSource;

struct TreeIds {
    ContentId air, ignore, tree, leaves, apple, jungletree, jungleleaves;
};

TreeIds tree_ids() {
    static const platform::NodeName tree{"default:tree"}, leaves{"default:leaves"}, apple{"default:apple"},
        jungletree{"default:jungletree"}, jungleleaves{"default:jungleleaves"};
    return {platform::node_content_id(platform::NodeName::air()),
            platform::node_content_id(platform::NodeName::ignore()),
            platform::node_content_id(tree),
            platform::node_content_id(leaves),
            platform::node_content_id(apple),
            platform::node_content_id(jungletree),
            platform::node_content_id(jungleleaves)};
}

struct Range {
    int lo, hi;
    int size() const { return hi - lo + 1; }
};

// The leaf box around the trunk's top and how its pattern is drawn.
struct LeafShape {
    Range x, y, z;                       // offsets of the box
    int blobs;                           // random 2x2x2 blobs added to the 3x3x3 core
    Range corner_x, corner_y, corner_z;  // where a blob's lowest corner may lie
};

constexpr LeafShape tree_leaves{{-2, 2}, {-1, 2}, {-2, 2}, 8, {-2, 1}, {-1, 1}, {-2, 1}};
constexpr LeafShape jungle_leaves{{-3, 3}, {-2, 2}, {-3, 3}, 30, {-3, 2}, {-2, 1}, {-3, 2}};
constexpr int max_leaf_cells = 7 * 5 * 7;

// The marked offsets of one leaf box, indexed x outermost, then y, then z.
class LeafPattern {
public:
    LeafPattern(const LeafShape& shape, RandomSource& g) : shape_(shape) {
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z) mark(x, y, z);
        for (int b = 0; b < shape.blobs; ++b) {
            const int cx = platform::random_next(g, shape.corner_x.lo, shape.corner_x.hi);
            const int cy = platform::random_next(g, shape.corner_y.lo, shape.corner_y.hi);
            const int cz = platform::random_next(g, shape.corner_z.lo, shape.corner_z.hi);
            for (int x = cx; x <= cx + 1; ++x)
                for (int y = cy; y <= cy + 1; ++y)
                    for (int z = cz; z <= cz + 1; ++z) mark(x, y, z);
        }
    }
    bool marked(int x, int y, int z) const { return marked_[slot(x, y, z)]; }

private:
    void mark(int x, int y, int z) { marked_[slot(x, y, z)] = true; }
    int slot(int x, int y, int z) const {
        return ((x - shape_.x.lo) * shape_.y.size() + (y - shape_.y.lo)) * shape_.z.size() + (z - shape_.z.lo);
    }

    const LeafShape& shape_;
    std::array<bool, max_leaf_cells> marked_{};
};

// The content list seen through its voxel area; cells outside the area are skipped.
class TreeCanvas {
public:
    TreeCanvas(ContentList& data, const BoxIndexer& area, const TreeIds& ids) : data_(data), area_(area), ids_(ids) {}

    // The list number of a cell that lies inside the area, or 0.
    std::int64_t cell(double x, double y, double z) const {
        if (!platform::area_contains(area_, x, y, z)) return 0;
        return platform::area_index(area_, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
                                    static_cast<std::int64_t>(z));
    }
    bool holds_air(std::int64_t i) const { return i != 0 && data_[i] == ids_.air; }
    void set(std::int64_t i, ContentId id) { data_[i] = id; }

    // A trunk column of height h; the foot is always replaced (unless not loaded), the
    // other cells only where they hold air.
    void trunk(const Position& pos, int h, ContentId id) {
        for (int dy = 0; dy < h; ++dy) {
            const std::int64_t i = cell(pos.x, pos.y + dy, pos.z);
            if (i == 0) continue;
            if (data_[i] == ids_.air || (dy == 0 && data_[i] != ids_.ignore)) set(i, id);
        }
    }

    // Leaves on every marked offset around `top` whose cell holds air; `pick` chooses the
    // leaf of each such cell in placing order.
    template <class Pick>
    void leaves(const Position& top, const LeafShape& shape, const LeafPattern& pattern, Pick pick) {
        for (int ox = shape.x.lo; ox <= shape.x.hi; ++ox)
            for (int oy = shape.y.lo; oy <= shape.y.hi; ++oy)
                for (int oz = shape.z.lo; oz <= shape.z.hi; ++oz) {
                    const std::int64_t i = cell(top.x + ox, top.y + oy, top.z + oz);
                    if (holds_air(i) && pattern.marked(ox, oy, oz)) set(i, pick());
                }
    }

    // A list that does not cover its area is left alone.
    bool usable() const { return data_.size() == area_.volume(); }

private:
    ContentList& data_;
    const BoxIndexer& area_;
    const TreeIds& ids_;
};

}  // namespace

void grow_tree(ContentList& data, const BoxIndexer& a, const Position& pos, bool is_apple_tree, std::int64_t seed) {
    const TreeIds ids = tree_ids();
    TreeCanvas canvas(data, a, ids);
    if (!canvas.usable()) return;
    RandomSource g = platform::seeded_random(seed);
    const int h = platform::random_next(g, 4, 5);
    canvas.trunk(pos, h, ids.tree);
    const LeafPattern pattern(tree_leaves, g);
    const Position top{pos.x, pos.y + h - 1, pos.z};
    if (is_apple_tree)
        canvas.leaves(top, tree_leaves, pattern,
                      [&] { return platform::random_next(g, 1, 100) <= 10 ? ids.apple : ids.leaves; });
    else canvas.leaves(top, tree_leaves, pattern, [&] { return ids.leaves; });
}

void grow_jungletree(ContentList& data, const BoxIndexer& a, const Position& pos, std::int64_t seed) {
    const TreeIds ids = tree_ids();
    TreeCanvas canvas(data, a, ids);
    if (!canvas.usable()) return;
    RandomSource g = platform::seeded_random(seed);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            const int r = platform::random_next(g, 1, 3);
            if (r < 2) continue;
            const std::int64_t below = canvas.cell(pos.x + dx, pos.y - 1, pos.z + dz);
            const std::int64_t level = canvas.cell(pos.x + dx, pos.y, pos.z + dz);
            if (canvas.holds_air(below)) canvas.set(below, ids.jungletree);
            else if (canvas.holds_air(level)) canvas.set(level, ids.jungletree);
        }
    const int h = platform::random_next(g, 8, 12);
    canvas.trunk(pos, h, ids.jungletree);
    const LeafPattern pattern(jungle_leaves, g);
    const Position top{pos.x, pos.y + h - 1, pos.z};
    canvas.leaves(top, jungle_leaves, pattern, [&] { return ids.jungleleaves; });
}

}  // namespace mods::trees
