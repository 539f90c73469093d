/*
 * Decides what a stair or slab stack does when it is used on a node, and hands back the stack that
 * is left. Stairs only need a facing worked out before the standard placing. Slabs first look at
 * the pointed node and at the cell in front of it: a like slab in the right position is swapped
 * for the full block through join, and otherwise a low or high slab is placed. A target that is
 * not a node leaves the stack untouched in both cases.
 */
#include "mods/stairs/placing.hpp"

#include "mods/stairs/shapes.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/voxel_world.hpp"

namespace mods::stairs_parts {

namespace {

using platform::NodeRecord;
using platform::PointedTarget;
using platform::Position;
using platform::StackValue;

constexpr int upper_half = upside_down_base;

// Guards the position lookup in place_stair: a null handle, or an object that is neither a player
// nor an entity with a record, leaves the facing at 0.
bool has_position(platform::ObjectHandle object) {
    return object && (platform::object_is_player(object) || platform::entity_record(object) != nullptr);
}

// Places the stack of full blocks: the left-over stack and whether a block was placed.
std::pair<std::optional<StackValue>, bool> place_block(const StackValue& blocks, platform::ObjectHandle placer,
                                                       const PointedTarget& target, BlockPlacing block_placing) {
    const auto* block_def = platform::stack_item_def(blocks);
    // The block's own handler returns only a stack, so success is read from the count: 5 blocks in
    // and 4 out means placed, while an equal count or no stack at all means refused.
    if (block_placing == BlockPlacing::own_handler && block_def && block_def->on_place) {
        auto left = block_def->on_place(blocks, placer, target);
        const bool placed = left && platform::stack_count(*left) < platform::stack_count(blocks);
        return {std::move(left), placed};
    }
    const auto [left, placed] = platform::standard_place_item(blocks, placer, target);
    return {left, placed};
}

// Puts one full block where the like slab lay. The target keeps its pointed faces: the
// cleared cell is either `under` (now air, so the placing fills it) or `above`.
StackValue join(const StackValue& stack, platform::ObjectHandle placer, const PointedTarget& target,
                const Position& slab_at, const NodeRecord& slab, const std::string& full_block,
                BlockPlacing block_placing) {
    // The slab has to go first, since the full block is placed into the very cell it occupies; its
    // old record is kept in `slab` for the way back.
    platform::clear_node(slab_at);
    StackValue blocks = platform::make_stack(full_block);
    // The block stack borrows the slab stack's count, so that whatever the placing takes can be
    // carried over: from 7 slabs, a placing that leaves 6 blocks leaves 6 slabs.
    platform::set_stack_count(blocks, platform::stack_count(stack));
    const auto [left, placed] = place_block(blocks, placer, target, block_placing);
    if (!placed) {
        platform::write_node(slab_at, slab);
        return stack;
    }
    // Only the count is copied back onto the original stack, so the player keeps slabs and never
    // receives the temporary blocks. A true `placed` guarantees that `left` holds a stack.
    StackValue rest = stack;
    platform::set_stack_count(rest, platform::stack_count(*left));
    return rest;
}

}  // namespace

std::optional<StackValue> place_stair(StackValue stack, platform::ObjectHandle placer, const PointedTarget& target) {
    if (target.kind != PointedTarget::Kind::node) return stack;
    int facing = 0;
    if (has_position(placer))
        facing = platform::facedir_from_direction(target.above - platform::object_position(placer));
    // The cell being filled lies under the pointed node, so the stair hangs; facing 1, for
    // example, becomes 23.
    if (target.above == below(target.under)) facing = hung(facing);
    return platform::standard_place_item(stack, placer, target, facing).first;
}

StackValue place_slab(const StackValue& stack, platform::ObjectHandle placer, const PointedTarget& target,
                      const std::string& slab_name, const std::string& full_block, BlockPlacing block_placing) {
    if (target.kind != PointedTarget::Kind::node) return stack;
    const NodeRecord pointed = platform::read_node(target.under);
    const NodeRecord front = platform::read_node(target.above);
    const bool pointed_is_slab = pointed.name == slab_name;
    const bool pointed_is_high = pointed_is_slab && pointed.param2 >= upper_half;
    const bool on_top = target.above == over(target.under);
    const bool underneath = target.above == below(target.under);

    // A low slab pointed at from above is completed in its own cell, not in the cell over it.
    if (pointed_is_slab && !pointed_is_high && on_top)
        return join(stack, placer, target, target.under, pointed, full_block, block_placing);
    // Here the like slab already fills the cell the new one would go into, so it is joined whether
    // it lies low or high.
    if (front.name == slab_name) return join(stack, placer, target, target.above, front, full_block, block_placing);

    int param2 = 0;
    if (underneath) {
        if (pointed_is_high) return join(stack, placer, target, target.under, pointed, full_block, block_placing);
        param2 = upper_half;
    }
    // Beside a high slab the new one is placed high too, continuing the row; on top of a high slab
    // param2 stays 0 and the new one lies low.
    if (pointed_is_high && !on_top) param2 = upper_half;
    return platform::standard_place_item(stack, placer, target, param2).first;
}

// Both shapes take six of m; `output` carries the count, as in "stairs:stair_wood 4".
void stair_recipes(const std::string& output, const std::string& m) {
    platform::CraftRecipe left;
    left.output = output;
    left.recipe = {{m, "", ""}, {m, m, ""}, {m, m, m}};
    platform::define_craft_recipe(std::move(left));
    platform::CraftRecipe right;
    right.output = output;
    right.recipe = {{"", "", m}, {"", m, m}, {m, m, m}};
    platform::define_craft_recipe(std::move(right));
}

}  // namespace mods::stairs_parts
