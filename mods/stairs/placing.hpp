#pragma once
// Placing a stair or a slab, shared by every module that cuts stairs and slabs of its blocks.
#include <optional>
#include <string>

#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/stack.hpp"

namespace mods::stairs_parts {

// How two like slabs become their full block: by the standard placing of that block, or
// through the block's own placing handler when it has one.
enum class BlockPlacing { standard, own_handler };

// A stair faces away from its placer, and hangs upside down when placed against a ceiling.
std::optional<platform::StackValue> place_stair(platform::StackValue stack, platform::ObjectHandle placer,
                                                const platform::PointedTarget& target);

// A slab lies low, or high against a ceiling; placed onto (or into the cell of) a like slab it
// joins it into full_block. A refused join puts the slab back and leaves the stack as it was.
platform::StackValue place_slab(const platform::StackValue& stack, platform::ObjectHandle placer,
                                const platform::PointedTarget& target, const std::string& slab_name,
                                const std::string& full_block, BlockPlacing block_placing);

// The two mirrored stair recipes of material m, each making `output` (name and count).
void stair_recipes(const std::string& output, const std::string& m);

}  // namespace mods::stairs_parts
