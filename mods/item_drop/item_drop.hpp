#pragma once
// Item pickup: players pick up items lying in the world by walking over them, items thrown
// out of dug nodes are pulled to nearby players, and the drops of a dug node fly out as
// items lying in the world.
#include <vector>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace mods {

void load_item_drop();

namespace item_drop_files {
void pickup_step(double dtime);
// The hand-out of a dug node's drops that replaces the platform's.
void throw_out_drops(const platform::Position& pos, const std::vector<platform::StackValue>& drops,
                     platform::ObjectHandle digger);
}  // namespace item_drop_files

}  // namespace mods
