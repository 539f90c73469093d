/*
 * Builds collision boxes per content id and keeps them in flat arrays. Construction sorts each
 * node definition into a shape kind and stores its box lists, with the turned variants laid out
 * one after another so that a lookup is an index plus an offset from param2. The server holds one
 * such table, replaced when the registry's revision or id count no longer matches.
 */
#include "engine/world/node_shapes.hpp"

#include <memory>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"

namespace engine {

namespace {

struct Point {
    double x, y, z;
};

// Turning a box can swap its low and high corners, so they are sorted again per axis.
platform::Box ordered(const Point& a, const Point& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z),
            std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Turning two opposite corners is enough because the turns used here are multiples of a quarter,
// which keep boxes aligned to the axes.
template <class Turn> platform::Box turned(const platform::Box& box, Turn turn) {
    return ordered(turn(Point{box.x1, box.y1, box.z1}), turn(Point{box.x2, box.y2, box.z2}));
}

// A quarter turn about +y that takes +z to +x.
Point quarter_about_y(const Point& p) { return {p.z, p.y, -p.x}; }

// Takes +y to the direction of a facedir axis: 0 +y, 1 +z, 2 -z, 3 +x, 4 -x, 5 -y (the last a
// half turn about z, so the back face keeps pointing along z).
Point top_toward(const Point& p, int axis) {
    switch (axis) {
        case 1: return {p.x, -p.z, p.y};
        case 2: return {p.x, p.z, -p.y};
        case 3: return {p.y, -p.x, p.z};
        case 4: return {-p.y, p.x, p.z};
        case 5: return {-p.x, -p.y, p.z};
        default: return p;
    }
}

// The shapes a "wallmounted" box takes when it leaves one out: a thin board like a sign's.
constexpr platform::Box board_on_ceiling{-0.4375, 0.4375, -0.4375, 0.4375, 0.5, 0.4375};
constexpr platform::Box board_on_floor{-0.4375, -0.5, -0.4375, 0.4375, -0.4375, 0.4375};
constexpr platform::Box board_on_west_wall{-0.5, -0.4375, -0.4375, -0.4375, 0.4375, 0.4375};

// A box flat on some axis is dropped; corners given in reverse order still count as a volume.
bool has_volume(const platform::Box& b) { return b.x1 != b.x2 && b.y1 != b.y2 && b.z1 != b.z2; }

// The identity turn is there for its sorting: it puts corners given in reverse into low to high
// order.
std::vector<platform::Box> fixed_boxes(const platform::BoxSpec& spec) {
    std::vector<platform::Box> out;
    for (const platform::Box& b : spec.fixed)
        if (has_volume(b)) out.push_back(turned(b, [](const Point& p) { return p; }));
    return out;
}

struct ShapeCache {
    std::unique_ptr<NodeShapes> shapes;
};

}  // namespace

platform::Box turned_by_facedir(const platform::Box& box, int param2) {
    const int axis = (param2 / 4) % 6;
    const int rotation = param2 % 4;
    return turned(box, [&](Point p) {
        for (int i = 0; i < rotation; ++i) p = quarter_about_y(p);
        return top_toward(p, axis);
    });
}

// An entry starts as a full cube, so each "continue" that sets no kind leaves the node colliding
// as one.
NodeShapes::NodeShapes(const Registry& registry) : registry_(registry), revision_(registry.revision()) {
    entries_.resize(registry.content_count());
    for (std::size_t id = 0; id < entries_.size(); ++id) {
        const platform::NodeDef& def = registry.node_def(static_cast<platform::ContentId>(id));
        Entry& e = entries_[id];
        if (id == content_ignore) continue;  // unloaded space is solid
        if (!def.walkable) {
            e.kind = ShapeKind::none;
            continue;
        }
        if (def.draw_kind != "nodebox" || !def.node_box) continue;
        const platform::BoxSpec& spec = *def.node_box;
        if (spec.kind == "wallmounted") {
            const platform::Box side = spec.wall_side.value_or(board_on_west_wall);
            const auto side_turned = [&](auto turn) { return std::vector{turned(side, turn)}; };
            e.kind = ShapeKind::wallmounted;
            // Six lists in the order of param2 0 to 5: +y, -y, +x, -x, +z, -z. for_each_box adds
            // param2 to the first index, so the order must not change and no other list may come
            // between them. The side box is given for the -x wall and turned for the other three.
            e.first = add_list({spec.wall_top.value_or(board_on_ceiling)});
            add_list({spec.wall_bottom.value_or(board_on_floor)});
            add_list(side_turned([](const Point& p) { return Point{-p.x, p.y, -p.z}; }));
            add_list({side});
            add_list(side_turned([](const Point& p) { return Point{p.z, p.y, -p.x}; }));
            add_list(side_turned([](const Point& p) { return Point{-p.z, p.y, p.x}; }));
            continue;
        }
        std::vector<platform::Box> boxes = fixed_boxes(spec);
        if (boxes.empty()) continue;  // a box-drawn node with no boxes collides as a cube
        // Tested before facedir, so a leveled node's boxes are not turned even if its param2_mode
        // is "facedir".
        if (spec.kind == "leveled") {
            e.kind = ShapeKind::leveled;
            // Clamped to 0..63 to fit the level bits. It is used when param2's level is 0: 32
            // gives a top at -0.5 + 32/64 = 0, the node's middle.
            e.initial_level = static_cast<std::uint8_t>(std::clamp(def.initial_level, 0, level_mask));
            e.first = add_list(boxes);
        } else if (def.param2_mode == "facedir") {
            e.kind = ShapeKind::facedir;
            e.first = static_cast<std::uint32_t>(lists_.size());
            std::vector<platform::Box> rotated(boxes.size());
            // All 24 turns are stored in param2 order, so a lookup costs one addition and no
            // turning.
            for (int p2 = 0; p2 < 24; ++p2) {
                for (std::size_t i = 0; i < boxes.size(); ++i) rotated[i] = turned_by_facedir(boxes[i], p2);
                add_list(rotated);
            }
        } else {
            e.kind = ShapeKind::fixed;
            e.first = add_list(boxes);
        }
    }
}

// Lists refer to boxes by offset and not by pointer, because boxes_ may move as it grows.
std::uint32_t NodeShapes::add_list(const std::vector<platform::Box>& boxes) {
    lists_.push_back({static_cast<std::uint32_t>(boxes_.size()), static_cast<std::uint32_t>(boxes.size())});
    boxes_.insert(boxes_.end(), boxes.begin(), boxes.end());
    return static_cast<std::uint32_t>(lists_.size() - 1);
}

// For ids interned after this table was built; a node box of such a type is not used until the
// table is rebuilt.
ShapeKind NodeShapes::fallback(platform::ContentId id) const {
    return id == content_ignore || registry_.node_def(id).walkable ? ShapeKind::full : ShapeKind::none;
}

double NodeShapes::top(platform::ContentId id, std::uint8_t param2) const {
    double highest = -1;
    for_each_box(id, param2, [&](const platform::Box& b) { highest = std::max(highest, b.y2); });
    return highest;
}

// A rebuild destroys the old table, so a reference from an earlier call must not be kept across
// changes to the registry.
const NodeShapes& node_shapes(Server& server) {
    auto& cache = server.module_table<ShapeCache>().shapes;
    const Registry& registry = server.registry();
    if (!cache || cache->revision() != registry.revision() || cache->resolved_count() != registry.content_count())
        cache = std::make_unique<NodeShapes>(registry);
    return *cache;
}

}  // namespace engine
