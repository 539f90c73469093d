/*
 * Carries a dig from the request to the cleared node. dig_by_player and dig_as_world both go
 * through dig_with, which gives the node type's own on_dig precedence and otherwise calls
 * standard_dig. That one makes its checks first, then changes the world in a fixed order: drops,
 * metadata snapshot, clearing, callbacks, neighbours. Callbacks may redefine nodes, so they are
 * copied before they are called.
 */
#include "engine/rules/digging.hpp"

#include <optional>
#include <string>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/contained_handlers.hpp"
#include "engine/core/protection.hpp"
#include "engine/core/server.hpp"
#include "engine/inventory/stack_ops.hpp"
#include "engine/map/node_access.hpp"
#include "engine/map/node_meta_snapshot.hpp"
#include "engine/objects/object_access.hpp"
#include "engine/rules/dig_rules.hpp"
#include "engine/rules/drops.hpp"
#include "engine/world/node_updates.hpp"

namespace engine {

namespace {

using platform::NodeDef;
using platform::NodeRecord;
using platform::ObjectHandle;
using platform::Position;
using platform::StackValue;

const NodeDef& def_of(Registry& registry, const std::string& name) {
    const NodeDef* def = registry.node(name);
    return def ? *def : registry.unknown_node_def();
}

// Whether the player may dig a node of these groups, wearing the wielded tool when it did the work.
bool dig_with_wielded(Server& server, const platform::GroupRatings& groups, ObjectHandle player) {
    Registry& registry = server.registry();
    // A working copy: the wear counts once set_wielded_stack writes it back.
    StackValue wielded = wielded_stack(server.objects(), player);
    // An empty stack gives no tool; the hand, registered under the empty name, gets its turn
    // below.
    const platform::ItemDef* tool = wielded.empty() ? nullptr : registry.item(wielded.name);
    if (tool && tool->tool_caps) {
        if (const auto outcome = dig_outcome(groups, *tool->tool_caps)) {
            if (outcome->wear > 0 && tool->item_kind == "tool") {
                add_stack_wear(wielded, outcome->wear);
                set_wielded_stack(server.objects(), player, wielded);
            }
            return true;
        }
    }
    // Reached when the wielded item cannot dig the node, so it takes no wear. The default ToolCaps
    // at the end lets a dig_immediate node of rating 2 or 3 be dug even with no hand registered.
    const platform::ItemDef* hand = registry.item("");
    return (hand && hand->tool_caps && dig_outcome(groups, *hand->tool_caps)) ||
           dig_outcome(groups, platform::ToolCaps{});
}

std::vector<StackValue> drop_stacks(Server& server, const std::string& node_name) {
    std::vector<StackValue> stacks;
    for (const auto& itemstring : draw_node_drops(server, node_name)) {
        StackValue stack = make_stack(&server.registry(), itemstring);
        if (!stack.empty()) stacks.push_back(std::move(stack));
    }
    return stacks;
}

// A node with its own on_dig skips the checks, drops and clearing of standard_dig unless that
// callback calls for them.
DigResult dig_with(Server& server, const Position& pos, ObjectHandle digger) {
    const NodeRecord node = read_node(server, pos);
    if (node.name == "ignore") return DigResult::not_loaded;
    if (const auto on_dig = def_of(server.registry(), node.name).on_dig) {
        on_dig(pos, node, digger);
        return DigResult::own_dig_action;
    }
    return standard_dig(server, pos, node, digger);
}

}  // namespace

DigResult standard_dig(Server& server, const Position& pos, const NodeRecord& node, ObjectHandle digger) {
    if (!read_node_if_loaded(server, pos)) return DigResult::not_loaded;
    auto& registry = server.registry();
    const NodeDef& def = def_of(registry, node.name);
    if (!def.diggable) return DigResult::not_diggable;
    const auto on_dug = def.on_dug;  // copies: callbacks may redefine the node
    if (const auto allow_dig = def.allow_dig; allow_dig && !allow_dig(pos, digger)) return DigResult::refused_by_node;

    // Protection and tool are checked for players alone. Protection comes first, so a refused dig
    // does not wear the tool.
    if (object_is_player(server.objects(), digger)) {
        const std::string name = object_player_name(server.objects(), digger);
        if (is_protected_for(server, pos, name)) {
            report_protection_violation(server, pos, name);
            return DigResult::protected_;
        }
        if (!dig_with_wielded(server, def.groups, digger)) return DigResult::wrong_tool;
    }

    // The wear has been written to the wielded slot by now. Writing that copy back after the
    // hand-out could overwrite drops that had joined the same stack.
    hand_out_drops(server, pos, drop_stacks(server, node.name), digger);
    // Taken while the node still stands, because on_dug is to see the metadata it held.
    const platform::NodeMetaSnapshot meta = export_node_meta(server, pos);
    clear_node(server, pos);
    // From here the node is gone, and the callbacks get the record read before the dig.
    if (on_dug) server.guarded(("on_dug of " + node.name).c_str(), [&] { on_dug(pos, node, meta, digger); });
    run_each_contained(server, server.hooks().node_dug, "on_node_dug handler",
                       [&](const auto& handler) { handler(pos, node, digger); });
    update_nodes_around(server, pos);
    return DigResult::dug;
}

DigResult dig_by_player(Server& server, const Position& pos, ObjectHandle player) {
    return dig_with(server, pos, player);
}

// The null digger is no player, so protection and tool are not checked; the result is discarded.
void dig_as_world(Server& server, const Position& pos) { dig_with(server, pos, ObjectHandle{}); }

}  // namespace engine
