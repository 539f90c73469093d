#pragma once
// Moving boxes through the map: axis-separated sweeps against the boxes of walkable nodes (their
// node boxes, else full cubes). Space that is not loaded ("ignore") is solid, so nothing moves
// into it.
#include "engine/map/block_pos.hpp"
#include "platform/geometry.hpp"

namespace engine {

class Map;
class NodeShapes;

// The map's nodes with the shapes they collide with.
class SolidNodes {
public:
    SolidNodes(Map& map, const NodeShapes& shapes) : map_(map), shapes_(shapes) {}

    Map& map() const { return map_; }
    const NodeShapes& shapes() const { return shapes_; }

private:
    Map& map_;
    const NodeShapes& shapes_;
};

struct MoveResult {
    platform::Position position;
    platform::Vector velocity;  // components that hit something are 0
    bool on_ground = false;     // resting on a solid node at the end of the move
    bool hit_horizontal = false;
};

// Longest distance moved along one axis in one move; faster motion is cut to it.
inline constexpr double max_move_per_axis = 32;

// Moves a box (relative to `position`) by velocity * dtime, y first, then x and z. Cells the box
// already overlaps do not stop it, so an object stuck in a node can leave; one sunk into node
// boxes by no more than `step_height` first comes up onto them. When the horizontal move is
// blocked while on the ground, a step of up to `step_height` is tried.
MoveResult move_box(const SolidNodes& nodes, const platform::Box& box, const platform::Position& position,
                    const platform::Vector& velocity, double dtime, double step_height);

// A box that starts inside solid nodes, lifted onto the top of them (never moved down or
// through them); the position as given when it overlaps nothing solid, or when no free place
// lies within `max_lift` nodes above.
inline constexpr double max_lift = 4;
platform::Position pushed_out_upwards(const SolidNodes& nodes, const platform::Box& box,
                                      const platform::Position& position);

// Whether the box has volume: an all-zero collision box means none.
bool has_volume(const platform::Box& box);

}  // namespace engine
