#include "engine/world/collision.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/map/map.hpp"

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

// How far the box may move along `axis` toward `delta` before a solid cell stops it.
double sweep(const SolidNodes& nodes, const Aabb& box, int axis, double delta) {
    if (delta == 0) return 0;
    const int ua = axis == 0 ? 1 : 0;
    const int va = axis == 2 ? 1 : 2;
    int u0, u1, v0, v1;
    overlapping_cells(box.lo[ua], box.hi[ua], u0, u1);
    overlapping_cells(box.lo[va], box.hi[va], v0, v1);
    const auto blocked = [&](int c) {
        for (int v = v0; v <= v1; ++v)
            for (int u = u0; u <= u1; ++u)
                if (nodes.solid(cell(axis, c, u, v))) return true;
        return false;
    };
    if (delta > 0) {
        const double face = box.hi[axis];
        const int first = static_cast<int>(std::ceil(face - touch + 0.5));
        const int last = static_cast<int>(std::ceil(face + delta + 0.5)) - 1;
        for (int c = first; c <= last; ++c)
            if (blocked(c)) return std::clamp(c - 0.5 - face, 0.0, delta);
    } else {
        const double face = box.lo[axis];
        const int first = static_cast<int>(std::floor(face + touch - 0.5));
        const int last = static_cast<int>(std::floor(face + delta - 0.5)) + 1;
        for (int c = first; c >= last; --c)
            if (blocked(c)) return std::clamp(c + 0.5 - face, delta, 0.0);
    }
    return delta;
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

} // namespace

SolidNodes::SolidNodes(Map& map, const Registry& registry) : map_(map), registry_(registry) {
    walkable_.resize(registry.content_count());
    for (std::size_t id = 0; id < walkable_.size(); ++id)
        walkable_[id] = registry.node_def(static_cast<platform::ContentId>(id)).walkable ? 1 : 0;
    if (walkable_.size() > content_ignore) walkable_[content_ignore] = 1;
}

bool SolidNodes::solid(const NodePos& p) const {
    const platform::ContentId id = map_.content_at(p);
    if (id == content_ignore) return true;
    if (id < walkable_.size()) return walkable_[id] != 0;
    return registry_.node_def(id).walkable;  // interned after this step began
}

platform::Position pushed_out_upwards(const SolidNodes& nodes, const platform::Box& box, const platform::Position& position) {
    platform::Position at = position;
    while (at.y - position.y <= max_lift) {
        const Aabb b = world_box(box, at);
        int x0, x1, y0, y1, z0, z1;
        overlapping_cells(b.lo[0], b.hi[0], x0, x1);
        overlapping_cells(b.lo[1], b.hi[1], y0, y1);
        overlapping_cells(b.lo[2], b.hi[2], z0, z1);
        int top = y0 - 1;  // the highest solid cell the box overlaps
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    if (nodes.solid({x, y, z})) top = std::max(top, y);
        if (top < y0) return at;
        at.y += top + 0.5 - b.lo[1];  // the box's bottom onto that cell's top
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

} // namespace engine
