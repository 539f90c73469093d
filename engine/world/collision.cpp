#include "engine/world/collision.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/map/map.hpp"
#include "engine/world/node_shapes.hpp"

namespace engine {

namespace {

// Faces closer than this count as touching, not overlapping.
constexpr double touch = 1e-6;
// Half the widest box that collides cell by cell; wider boxes are cut to it.
constexpr double max_half_extent = 8;

struct Aabb {
    double lo[3];
    double hi[3];
};

Aabb world_box(const platform::Box& box, const platform::Position& at) {
    const double p[3] = {at.x, at.y, at.z};
    const double lo[3] = {std::min(box.x1, box.x2), std::min(box.y1, box.y2), std::min(box.z1, box.z2)};
    const double hi[3] = {std::max(box.x1, box.x2), std::max(box.y1, box.y2), std::max(box.z1, box.z2)};
    Aabb out{};
    for (int a = 0; a < 3; ++a) {
        out.lo[a] = p[a] + std::max(lo[a], -max_half_extent);
        out.hi[a] = p[a] + std::min(hi[a], max_half_extent);
    }
    return out;
}

// Cells whose extent overlaps [lo, hi] by more than a touch.
void overlapping_cells(double lo, double hi, int& first, int& last) {
    first = static_cast<int>(std::floor(lo + touch - 0.5)) + 1;
    last = static_cast<int>(std::ceil(hi - touch + 0.5)) - 1;
}

NodePos cell(int axis, int along, int u, int v) {
    // u and v are the two other axes in increasing order.
    switch (axis) {
        case 0: return {along, u, v};
        case 1: return {u, along, v};
        default: return {u, v, along};
    }
}

// Calls f(Aabb) for each box of the node at p, in world coordinates. Full cubes (unloaded space
// among them) skip the param2 read.
template <class F> void node_boxes(const SolidNodes& nodes, const NodePos& p, F&& f) {
    const platform::ContentId id = nodes.map().content_at(p);
    const ShapeKind kind = nodes.shapes().kind(id);
    if (kind == ShapeKind::none) return;
    const double c[3] = {double(p.x), double(p.y), double(p.z)};
    const auto place = [&](const platform::Box& b) {
        f(Aabb{{c[0] + b.x1, c[1] + b.y1, c[2] + b.z1}, {c[0] + b.x2, c[1] + b.y2, c[2] + b.z2}});
    };
    if (kind == ShapeKind::full) {
        place(NodeShapes::full_cube);
        return;
    }
    const auto node = nodes.map().cell(p);
    nodes.shapes().for_each_box(id, node ? node->param2 : 0, place);
}

bool overlaps(const Aabb& a, const Aabb& b, int axis) {
    return a.hi[axis] > b.lo[axis] + touch && a.lo[axis] < b.hi[axis] - touch;
}

// How far the box may move along `axis` toward `delta` before a node box stops it. Boxes it
// already overlaps (or that lie behind it) do not stop it.
double sweep(const SolidNodes& nodes, const Aabb& box, int axis, double delta) {
    if (delta == 0) return 0;
    const int ua = axis == 0 ? 1 : 0;
    const int va = axis == 2 ? 1 : 2;
    int u0, u1, v0, v1;
    overlapping_cells(box.lo[ua], box.hi[ua], u0, u1);
    overlapping_cells(box.lo[va], box.hi[va], v0, v1);
    double allowed = delta;
    const auto stop_at = [&](const Aabb& b) {
        if (!overlaps(b, box, ua) || !overlaps(b, box, va)) return;
        if (delta > 0) {
            if (b.lo[axis] >= box.hi[axis] - touch)
                allowed = std::min(allowed, std::max(0.0, b.lo[axis] - box.hi[axis]));
        } else {
            if (b.hi[axis] <= box.lo[axis] + touch)
                allowed = std::max(allowed, std::min(0.0, b.hi[axis] - box.lo[axis]));
        }
    };
    const auto visit = [&](int c) {
        for (int v = v0; v <= v1; ++v)
            for (int u = u0; u <= u1; ++u) node_boxes(nodes, cell(axis, c, u, v), stop_at);
    };
    // From the cell holding the leading face outward, until a box nearer than the next cell.
    if (delta > 0) {
        const double face = box.hi[axis];
        const int first = static_cast<int>(std::floor(face - touch + 0.5));
        const int last = static_cast<int>(std::ceil(face + delta + 0.5)) - 1;
        for (int c = first; c <= last && c - 0.5 - face < allowed; ++c) visit(c);
    } else {
        const double face = box.lo[axis];
        const int first = static_cast<int>(std::floor(face + touch + 0.5));
        const int last = static_cast<int>(std::floor(face + delta - 0.5)) + 1;
        for (int c = first; c >= last && c + 0.5 - face > allowed; --c) visit(c);
    }
    return std::clamp(allowed, std::min(delta, 0.0), std::max(delta, 0.0));
}

double& component(platform::Position& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

struct Horizontal {
    platform::Position position;
    bool hit[3] = {false, false, false};
    double travelled = 0;
};

Horizontal move_horizontal(const SolidNodes& nodes, const platform::Box& box, platform::Position at,
                           const double delta[3]) {
    Horizontal out;
    for (const int axis : {0, 2}) {
        const double moved = sweep(nodes, world_box(box, at), axis, delta[axis]);
        component(at, axis) += moved;
        out.hit[axis] = moved != delta[axis];
        out.travelled += std::abs(moved);
    }
    out.position = at;
    return out;
}

double limited(double v) {
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, -max_move_per_axis, max_move_per_axis);
}

}  // namespace

namespace {

// The highest top of the node boxes that the box overlaps, if any.
std::optional<double> overlapped_top(const SolidNodes& nodes, const Aabb& b) {
    int x0, x1, y0, y1, z0, z1;
    overlapping_cells(b.lo[0], b.hi[0], x0, x1);
    overlapping_cells(b.lo[1], b.hi[1], y0, y1);
    overlapping_cells(b.lo[2], b.hi[2], z0, z1);
    std::optional<double> top;
    const auto note = [&](const Aabb& n) {
        if (overlaps(n, b, 0) && overlaps(n, b, 1) && overlaps(n, b, 2)) top = std::max(top.value_or(n.hi[1]), n.hi[1]);
    };
    for (int y = y0; y <= y1; ++y)
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) node_boxes(nodes, {x, y, z}, note);
    return top;
}

}  // namespace

platform::Position pushed_out_upwards(const SolidNodes& nodes, const platform::Box& box,
                                      const platform::Position& position) {
    platform::Position at = position;
    while (at.y - position.y <= max_lift) {
        const Aabb b = world_box(box, at);
        const auto top = overlapped_top(nodes, b);
        if (!top) return at;
        at.y += *top - b.lo[1];  // the box's bottom onto that top
    }
    return position;
}

bool has_volume(const platform::Box& box) { return box.x1 != box.x2 && box.y1 != box.y2 && box.z1 != box.z2; }

MoveResult move_box(const SolidNodes& nodes, const platform::Box& box, const platform::Position& position,
                    const platform::Vector& velocity, double dtime, double step_height) {
    MoveResult result;
    result.velocity = velocity;
    platform::Position at = position;
    const double delta[3] = {limited(velocity.x * dtime), limited(velocity.y * dtime), limited(velocity.z * dtime)};

    // A box sunk into a node box no higher than a step above its bottom (one that grew under
    // it, such as a footprint in snow) comes up onto it, where there is room.
    if (step_height > 0) {
        const Aabb b = world_box(box, at);
        if (const auto top = overlapped_top(nodes, b); top && *top - b.lo[1] <= step_height) {
            const double rise = *top - b.lo[1];
            if (sweep(nodes, b, 1, rise) == rise) at.y += rise;
        }
    }

    // Vertical first, so that an object standing on the ground slides over it.
    const double dy = sweep(nodes, world_box(box, at), 1, delta[1]);
    at.y += dy;
    if (dy != delta[1]) {
        result.velocity.y = 0;
        result.on_ground = delta[1] < 0;
    } else if (delta[1] == 0) {
        result.on_ground = sweep(nodes, world_box(box, at), 1, -0.01) == 0;
    }

    Horizontal flat = move_horizontal(nodes, box, at, delta);
    if ((flat.hit[0] || flat.hit[2]) && result.on_ground && step_height > 0) {
        const double rise = sweep(nodes, world_box(box, at), 1, step_height);
        if (rise > 0) {
            platform::Position raised = at;
            raised.y += rise;
            Horizontal stepped = move_horizontal(nodes, box, raised, delta);
            if (stepped.travelled > flat.travelled + touch) {
                stepped.position.y += sweep(nodes, world_box(box, stepped.position), 1, -rise);
                flat = stepped;
            }
        }
    }
    at = flat.position;
    if (flat.hit[0]) result.velocity.x = 0;
    if (flat.hit[2]) result.velocity.z = 0;
    result.hit_horizontal = flat.hit[0] || flat.hit[2];
    result.position = at;
    return result;
}

}  // namespace engine
