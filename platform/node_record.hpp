#pragma once
// What one node position holds, and the orientations kept in param2.
#include <cstdint>
#include <string>

#include "platform/node_name.hpp"

namespace platform {

struct NodeRecord {
    NodeName name = NodeName::air();
    std::uint8_t param1 = 0;
    std::uint8_t param2 = 0;

    friend bool operator==(const NodeRecord&, const NodeRecord&) = default;
};

// param2 of a "facedir" node: axis * 4 + rotation.
using Facing = int;
inline int facing_axis(Facing f) { return f / 4; }
inline int facing_rotation(Facing f) { return f % 4; }

// param2 of a "wallmounted" node: 0 ceiling, 1 floor, 2 +x, 3 -x, 4 +z, 5 -z.
using WallSide = int;

}  // namespace platform
