#pragma once
// Objects that ride on others: each follows its parent.
#include "platform/geometry.hpp"

namespace engine {

class Server;

// Attachment offsets are given in tenths of a node: (0, 9, 0) sits 0.9 above the parent.
inline constexpr double attachment_offset_unit = 0.1;

// Puts every attached player and entity at its parent's position plus its offset, parents
// first, and gives it the parent's velocity. A rider whose parent is gone is detached.
void place_attached_objects(Server& server);

} // namespace engine
