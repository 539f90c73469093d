#pragma once
// The standard placing of node items. The server must be the active one.
#include <optional>
#include <utility>

#include "platform/definitions.hpp"

namespace engine {

class Server;

using PlaceOutcome = std::pair<platform::StackValue, bool>;  // the stack left, whether a node was placed

// Where place_node first put a node since `pos` was last cleared (the server's
// module_table<LastPlacement>()): the place action names what it made by it, whatever the node's
// own callbacks changed around it.
struct LastPlacement {
    std::optional<platform::Position> pos;
};

// The place button's standard action: the pointed node's on_right_click when it has one and the
// placer does not hold sneak, otherwise place_node.
PlaceOutcome place_item(Server& server, const platform::StackValue& stack, platform::ObjectHandle placer,
                        const platform::PointedTarget& pointed, std::optional<int> param2);

// Puts the stack's node at `under` when that node is replaceable, else at `above`; param2 as given,
// else by the node's param2_mode. Runs on_placed and the on_node_placed handlers; the stack loses
// one item unless any of them answered true. Throws std::logic_error for a target whose above
// and under are the same.
PlaceOutcome place_node(Server& server, const platform::StackValue& stack, platform::ObjectHandle placer,
                        const platform::PointedTarget& pointed, std::optional<int> param2);

// place_node with the node's top turned from `under` toward `above` (upright for floors and ceilings).
platform::StackValue place_rotated(Server& server, const platform::StackValue& stack, platform::ObjectHandle placer,
                                   const platform::PointedTarget& pointed);

// The wall side that a node at `above` hangs on when placed against `under`.
platform::WallSide wall_side_toward(const platform::Position& above, const platform::Position& under);
// The facing whose top points from `under` to `above`; 0 when the line is vertical.
platform::Facing facing_away_from(const platform::Position& under, const platform::Position& above);

}  // namespace engine
