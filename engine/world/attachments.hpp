#pragma once
// Objects that ride on others: each follows its parent.
#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"

namespace engine {

class Server;

// Attachment offsets are given in tenths of a node: (0, 9, 0) sits 0.9 above the parent.
inline constexpr double attachment_offset_unit = 0.1;

// Puts every attached player and entity at its parent's position plus its offset, parents
// first, and gives it the parent's velocity. A rider whose parent is gone is detached.
// Radius searches see the new positions.
void place_attached_objects(Server& server);
// The same for one object and the chain it rides on, as when it has just been attached.
void place_attached_object(Server& server, platform::ObjectHandle handle);

}  // namespace engine
