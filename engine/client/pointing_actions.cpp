// The dig and place buttons aimed at nodes, at objects and at nothing.
#include <string>

#include "engine/client/action_support.hpp"
#include "engine/client/node_forms.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/contained_handlers.hpp"
#include "engine/core/server.hpp"
#include "engine/map/node_access.hpp"
#include "engine/objects/object_access.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/punch_object.hpp"
#include "engine/rules/digging.hpp"
#include "engine/rules/placing.hpp"
#include "platform/voxel_world.hpp"

namespace engine {

namespace {

using platform::NodeRecord;
using platform::ObjectHandle;
using platform::PointedTarget;
using platform::Position;
using platform::StackValue;

// Shared by the place and the targeted use action, which both refuse a bad face through
// face_aiming_actor.
const std::string bad_face = "the face must be one of +x -x +y -y +z -z";

// The definition of what the player holds; the bare hand's when the hand is empty.
const platform::ItemDef* held_item_def(Server& server, const StackValue& held) {
    // The empty name looks up the bare hand, which the registry holds from its construction on. A
    // held name that has no definition gives nullptr, so callers test the result before they use
    // it.
    return server.registry().item(held.empty() ? std::string() : held.name);
}

// The node type's on_punch, then the on_node_punched handlers, all with the node as punched,
// each on its own.
void punch_node(Server& server, const Position& pos, const NodeRecord& node, ObjectHandle puncher) {
    // The callback is copied out of the definition, so it stays alive while it runs even if it
    // redefines its own node.
    if (const auto on_punch = node_def_of(server, node.name).on_punch)
        server.guarded(("on_punch of " + node.name).c_str(), [&] { on_punch(pos, node, puncher); });
    run_each_contained(server, server.hooks().node_punched, "on_node_punched handler",
                       [&](const auto& handler) { handler(pos, node, puncher); });
}

// The living player aiming at a face of the node at `under`; nullptr with `refusal` set when
// there is none, the face is not a unit step or the node cannot be pointed at. On success `node`
// holds what is there.
PlayerRecord* face_aiming_actor(Server& server, std::string_view name, const Position& under,
                                const platform::Vector& face, NodeRecord& node, ActionResult& refusal) {
    // The checks run from player to face to node, and the first that fails decides the refusal.
    // The face is tested before pointed_node, so a bad face is reported even where the node could
    // not be pointed at.
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return nullptr;
    if (!is_face_step(face)) {
        refusal = ActionResult::refused(bad_face);
        return nullptr;
    }
    if (!pointed_node(server, *player, under, node, refusal)) return nullptr;
    return player;
}

// What a use at a node did to the node and its neighbour on the pointed face, as the dig
// answers say what a dig did.
std::string what_the_use_did(Server& server, const PointedTarget& pointed, const NodeRecord& under_before,
                             const NodeRecord& above_before) {
    // A changed name wins over a changed param2: "a:shut" replaced by "a:open" reads "a:shut
    // became a:open", while the same name going from 0 to 1 reads "a:shut turned (param2 0 to 1)".
    const auto change = [](const NodeRecord& before, const NodeRecord& now) {
        if (before.name != now.name) return before.name.str() + " became " + now.name.str();
        return before.name.str() + " turned (param2 " + std::to_string(before.param2) + " to " +
               std::to_string(now.param2) + ")";
    };
    const NodeRecord under_now = read_node(server, pointed.under);
    // The pointed node is judged first and its neighbour only if that node is unchanged, so a use
    // that alters both reports just the pointed one. Name and param2 are the only fields compared
    // here.
    if (under_now.name != under_before.name || under_now.param2 != under_before.param2)
        return change(under_before, under_now);
    const NodeRecord above_now = read_node(server, pointed.above);
    if (above_now.name != above_before.name || above_now.param2 != above_before.param2)
        return change(above_before, above_now) + " at " + where(pointed.above);
    return under_before.name.str() + " stays as it was";
}

// The dig button with the wielded item: its on_use with the target, or else a punch of the
// pointed node.
ActionResult use_on(Server& server, PlayerRecord& player, const PointedTarget& pointed, const NodeRecord* node) {
    const ObjectHandle handle = player.handle;
    const StackValue held = wielded_stack(server.objects(), handle);
    const platform::ItemDef* item = held_item_def(server, held);
    // An item with on_use takes the button over completely: the pointed node is then not punched,
    // whatever on_use does.
    if (item && item->on_use) {
        const auto on_use = item->on_use;  // the callback may redefine its own item
        // Read before the callback runs, because afterwards the old neighbour can no longer be
        // known. Without a target the record stays blank and is not looked at.
        const NodeRecord above_before = node ? read_node(server, pointed.above) : NodeRecord{};
        // A returned stack replaces the wielded one; an empty optional leaves the wielded slot as
        // the callback left it.
        if (const auto left = on_use(held, handle, pointed)) set_wielded_stack(server.objects(), handle, *left);
        const std::string used = player.name + " used " + (held.empty() ? std::string("the hand") : held.name);
        if (!node) return ActionResult::done(used);
        return ActionResult::done(used + " at " + where(pointed.under) + ": " +
                                  what_the_use_did(server, pointed, *node, above_before));
    }
    if (!node) return ActionResult::done(player.name + " used nothing: the held item has no use");
    punch_node(server, pointed.under, *node, handle);
    return ActionResult::done(player.name + " punched " + node->name + " at " + where(pointed.under));
}

// What the place button left: the node that the standard placing put, else the node that
// appeared at `under` or `above`, if any.
std::string placing_outcome(Server& server, const PointedTarget& pointed, const NodeRecord& under_before,
                            const NodeRecord& above_before) {
    // The recorded position comes first, since it names the spot directly instead of inferring it.
    // The node is read now, so a node that was changed again right after placing is reported by
    // its present name.
    if (const auto placed_at = server.module_table<LastPlacement>().pos)
        return "placed " + read_node(server, *placed_at).name + " at " + where(*placed_at);
    const NodeRecord under_now = read_node(server, pointed.under);
    // Without a recorded position, as after an item's own on_place, the outcome is inferred by
    // comparing both cells with their records from before. The cell at `under` is checked first,
    // so it is the one named if both changed.
    if (under_now != under_before) return "placed " + under_now.name + " at " + where(pointed.under);
    const NodeRecord above_now = read_node(server, pointed.above);
    if (above_now != above_before) return "placed " + above_now.name + " at " + where(pointed.above);
    return "placed nothing";
}

// Why a dig left the node.
std::string why_it_stays(DigResult outcome, const StackValue& held) {
    switch (outcome) {
        case DigResult::not_diggable: return "it is not diggable";
        case DigResult::refused_by_node: return "the node refused the dig";
        case DigResult::protected_: return "it is protected";
        // An empty stack reads "it cannot be dug by hand", a held "a:pick" reads "it cannot be dug
        // with a:pick".
        case DigResult::wrong_tool:
            return "it cannot be dug " + (held.empty() ? std::string("by hand") : "with " + held.name);
        case DigResult::own_dig_action: return "its own dig action left it";
        case DigResult::not_loaded: return "it is not loaded";
        // The dig counted as done, yet the caller found the same node there again, so the answer
        // below the switch says that it came back.
        case DigResult::dug: break;
    }
    return "it came back";
}

}  // namespace

namespace actions {

// The answer follows from the world and not from the DigResult: the node read before the dig is
// compared with the one there afterwards, and the result only explains why nothing changed. A node
// that stays is still a completed action, not a refusal.
ActionResult dig(Server& server, std::string_view name, const Position& pos) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    NodeRecord node;
    if (!player || !pointed_node(server, *player, pos, node, refusal)) return refusal;
    return guarded_action(server, player->name + " dig at " + where(pos), [&] {
        // Taken before the dig, because digging may change the wielded stack and the answer has to
        // name the tool that was used.
        const StackValue held = wielded_stack(server.objects(), player->handle);
        const DigResult outcome = dig_by_player(server, pos, player->handle);
        const NodeRecord now = read_node(server, pos);
        if (now != node) return ActionResult::done(player->name + " dug " + node.name + " at " + where(pos));
        return ActionResult::done(node.name + " at " + where(pos) + " stays: " + why_it_stays(outcome, held));
    });
}

// Goes straight to the node's punch handlers and leaves the held item's on_use out of it, unlike
// use, which punches only when the item has none.
ActionResult punch(Server& server, std::string_view name, const Position& pos) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    NodeRecord node;
    if (!player || !pointed_node(server, *player, pos, node, refusal)) return refusal;
    return guarded_action(server, player->name + " punch at " + where(pos), [&] {
        punch_node(server, pos, node, player->handle);
        return ActionResult::done(player->name + " punched " + node.name + " at " + where(pos));
    });
}

// Tries three things in turn: the node's form, the held item's own on_place, then the standard
// placing. Each later one is reached only if the earlier did not apply.
ActionResult place(Server& server, std::string_view name, const Position& under, const platform::Vector& face) {
    ActionResult refusal;
    NodeRecord node;
    PlayerRecord* player = face_aiming_actor(server, name, under, face, node, refusal);
    if (!player) return refusal;
    return guarded_action(server, player->name + " place at " + where(under), [&] {
        const ObjectHandle handle = player->handle;
        // Sneaking skips the form, so that something can be placed against a node that has one. A
        // node with its own on_right_click skips it as well, and when open_node_form returns false
        // the click goes on to placing.
        if (!player->controls.sneak && !node_def_of(server, node.name).on_right_click &&
            open_node_form(server, *player, under))
            return ActionResult::done(player->name + " opened the form of " + node.name + " at " + where(under));

        // The neighbour is one step along the face: under (0,5,0) with face (0,1,0) gives above
        // (0,6,0).
        const PointedTarget pointed = PointedTarget::at_node(under, under + face);
        // Must be cleared before anything is placed: placing_outcome trusts a position found here,
        // so one left by an earlier action would be reported as this one's.
        server.module_table<LastPlacement>().pos.reset();
        const NodeRecord above_before = read_node(server, pointed.above);
        const StackValue held = wielded_stack(server.objects(), handle);
        const platform::ItemDef* item = held_item_def(server, held);
        if (item && item->on_place) {
            // Copied for the same reason as on_use in use_on: the callback may redefine the item
            // that holds it.
            const auto on_place = item->on_place;
            if (const auto left = on_place(held, handle, pointed)) set_wielded_stack(server.objects(), handle, *left);
        } else {
            // Also taken when the held name has no definition. The first part of the result is
            // written back unconditionally, whereas an on_place can return nothing to leave the
            // slot alone.
            set_wielded_stack(server.objects(), handle, place_item(server, held, handle, pointed, std::nullopt).first);
        }
        return ActionResult::done(player->name + " " + placing_outcome(server, pointed, node, above_before));
    });
}

// Aims at nothing: on_use gets a default PointedTarget, and the null node tells use_on that there
// is nothing to punch or compare.
ActionResult use(Server& server, std::string_view name) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return refusal;
    return guarded_action(server, player->name + " use",
                          [&] { return use_on(server, *player, PointedTarget{}, nullptr); });
}

// The node read while aiming doubles as the record from before the use, which what_the_use_did
// compares against.
ActionResult use(Server& server, std::string_view name, const Position& under, const platform::Vector& face) {
    ActionResult refusal;
    NodeRecord node;
    PlayerRecord* player = face_aiming_actor(server, name, under, face, node, refusal);
    if (!player) return refusal;
    return guarded_action(server, player->name + " use at " + where(under),
                          [&] { return use_on(server, *player, PointedTarget::at_node(under, under + face), &node); });
}

ActionResult click(Server& server, std::string_view name, std::uint32_t object_id) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return refusal;
    const ObjectHandle target{object_id};
    Objects& objects = server.objects();
    const std::string object_text = "object " + std::to_string(object_id);
    // Answered before the reach check, so a click on a player gives the same answer at every
    // distance, the clicking player included.
    if (objects.online_player(target)) return ActionResult::done(player->name + " clicked a player: nothing happens");
    EntityRecord* entity = objects.entity(target);
    if (!entity) return ActionResult::refused("there is no " + object_text);
    if (!object_within_reach(server, *player, target, refusal)) return refusal;
    const platform::EntityType* type = objects.entity_type(entity->instance.name);
    // An entity whose type is undefined or has no on_right_click is still clicked successfully;
    // only a missing or unreachable object is refused.
    if (!type || !type->on_right_click)
        return ActionResult::done(player->name + " clicked " + object_text + ": nothing happens");
    const auto on_right_click = type->on_right_click;
    return guarded_action(server, player->name + " click " + object_text, [&] {
        on_right_click(entity->instance, player->handle);
        return ActionResult::done(player->name + " clicked " + object_text + " (" + entity->instance.name + ")");
    });
}

ActionResult hit(Server& server, std::string_view name, std::uint32_t object_id) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return refusal;
    const ObjectHandle target{object_id};
    const std::string object_text = "object " + std::to_string(object_id);
    // Has to be caught here, since the player's own handle could pass the tests for existence and
    // reach.
    if (target == player->handle) return ActionResult::refused(player->name + " cannot hit itself");
    if (!server.objects().exists(target)) return ActionResult::refused("there is no " + object_text);
    if (!object_within_reach(server, *player, target, refusal)) return refusal;

    const platform::ItemDef* item = held_item_def(server, wielded_stack(server.objects(), player->handle));
    const platform::ItemDef* hand = server.registry().item("");
    // The wielded item's capabilities come first, then the bare hand's, then the defaults of
    // ToolCaps. A craft item without tool_caps thus hits like the hand, with punch interval 0.9
    // and fleshy 1 as long as the built-in hand is in place.
    platform::ToolCaps caps;
    if (item && item->tool_caps) caps = *item->tool_caps;
    else if (hand && hand->tool_caps) caps = *hand->tool_caps;
    // The direction runs from the eyes to the target and is not scaled to length 1: a target 3
    // along x at the player's own height gives (3, -player_eye_height, 0).
    const Position eyes = player->position + platform::Vector{0, player_eye_height, 0};
    const platform::Vector direction = object_position(server.objects(), target) - eyes;
    return guarded_action(server, player->name + " hit " + object_text, [&] {
        // A simulated player always waits out the punch interval: every hit is at full strength.
        punch_object(server, target, player->handle, caps.punch_interval, caps, direction);
        return ActionResult::done(player->name + " hit " + object_text);
    });
}

}  // namespace actions

}  // namespace engine
