// Moving items between the slots a player sees, as a client's drag does.
#include <algorithm>
#include <charconv>
#include <string>
#include <type_traits>

#include "engine/client/action_support.hpp"
#include "engine/client/craft_taking.hpp"
#include "engine/client/form_text.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/inventory/detached_inventories.hpp"
#include "engine/world/inventory_access.hpp"
#include "engine/inventory/stack_rules.hpp"
#include "engine/map/map.hpp"
#include "engine/map/node_access.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/util/itemstring.hpp"
#include "platform/voxel_world.hpp"

namespace engine {

namespace {

using platform::Inventory;
using platform::StackValue;
using Owner = Inventory::Owner;

// A location that starts with one of these two prefixes keeps the rest of the text as its
// argument: locate cuts the prefix off by its size, so "nodemeta:3,-5,12" leaves "3,-5,12" and
// "detached:shop" leaves "shop".
constexpr std::string_view node_prefix = "nodemeta:";
constexpr std::string_view detached_prefix = "detached:";

// The number must fill the whole text: from_chars stops at the first character it cannot use, so
// "12x" ends early and gives nullopt, as do "", " 12", "+12" and a value too large for an int.
// "-12" is accepted.
std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads exactly three whole numbers. "3,-5,12" is cut at each comma into 3, -5 and 12. "3,-5"
// fails because the second number needs a comma after it, and "3,-5,12,7" fails because the last
// number takes all the remaining text and "12,7" is not whole.
std::optional<NodePos> node_coordinates(std::string_view text) {
    int xyz[3];
    for (int i = 0; i < 3; ++i) {
        const auto comma = i < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const auto value = whole_number(text.substr(0, comma));
        if (!value) return std::nullopt;
        xyz[i] = *value;
        // For the last number comma equals text.size(), so comma + 1 would lie past the end, and
        // remove_prefix must not be given more than the view holds.
        text.remove_prefix(std::min(text.size(), comma + 1));
    }
    return NodePos{xyz[0], xyz[1], xyz[2]};
}

// The inventory an InventoryLocation names for this player.
std::optional<Inventory> locate(Server& server, const PlayerRecord& player, std::string_view location,
                                std::string& error) {
    if (location == "current_player") return Inventory{Owner::player, player.name, {}};
    if (location == "current_name") {
        // The position comes from the form on the screen, so the same text names another node once
        // another node's form is open.
        if (player.view.form && player.view.form->node_pos)
            return Inventory{Owner::node, {}, *player.view.form->node_pos};
        error = "current_name names no node: no node form is open";
        return std::nullopt;
    }
    if (location.starts_with(node_prefix)) {
        const auto node = node_coordinates(location.substr(node_prefix.size()));
        // The order of the checks matters: the text must parse and lie in the world before the map
        // is asked about it, and the node must be loaded before reach is judged. The first failure
        // sets the message the player gets.
        if (!node || !in_world(*node)) {
            error = "\"" + std::string(location) + "\" names no node position";
            return std::nullopt;
        }
        const platform::Position pos{double(node->x), double(node->y), double(node->z)};
        if (!server.map().is_loaded(*node)) {
            error = not_loaded_reason(pos);
            return std::nullopt;
        }
        // within_reach reports through an ActionResult while this function reports through a
        // string, so only the message is carried over.
        if (ActionResult refusal; !within_reach(server, player, pos, refusal)) {
            error = refusal.message;
            return std::nullopt;
        }
        return Inventory{Owner::node, {}, pos};
    }
    if (location.starts_with(detached_prefix)) {
        const std::string name(location.substr(detached_prefix.size()));
        if (server.detached().exists(name)) return Inventory{Owner::detached, name, {}};
        error = "there is no detached inventory \"" + name + "\"";
        return std::nullopt;
    }
    error = "unknown inventory location \"" + std::string(location) + "\"";
    return std::nullopt;
}

// One end of a move, found afresh whenever callbacks may have changed the lists.
struct SlotEnd {
    Inventory inventory;
    std::string list;
    int slot = 1;
    std::string text;  // for messages

    // The pointer leads straight into the list and holds only until something changes the lists,
    // so callers ask again after callbacks instead of keeping it. Slots count from 1 and the list
    // from 0: in a list of 32, slot 32 is element 31, while slots 0 and 33 give nullptr, as does a
    // list that is gone.
    StackValue* stack(Server& server) const {
        InventoryList* found = resolve_list(server, inventory, list);
        return found && slot >= 1 && slot <= static_cast<int>(found->size()) ? &(*found)[slot - 1] : nullptr;
    }
    bool is_player_list(std::string_view name) const { return inventory.owner == Owner::player && list == name; }
};

// The player's own lists a client can reach: those shown by the form on the screen and by the
// inventory page (the standard main, craft and craftpreview while the game sets no page).
bool shows_own_list(const PlayerRecord& player, std::string_view list) {
    // Tells whether the form shows this list of the player. any is set by each well-formed list
    // element that is looked at, whoever owns the list, so a page that shows only a detached
    // inventory still counts as a page with lists.
    const auto listed_in = [&](std::string_view form, bool& any) {
        for (const FormElement& element : form_elements(form)) {
            if (element.kind != "list" || element.args.size() < 2) continue;
            any = true;
            // Element arguments are still escaped as the form text has them, so they are unescaped
            // before they are compared with plain names.
            const std::string location = unescape_form_text(element.args[0]);
            if ((location == "current_player" || location == "player:" + player.name) &&
                unescape_form_text(element.args[1]) == list)
                return true;
        }
        return false;
    };
    bool page_lists = false, form_lists = false;
    if (player.view.form && listed_in(player.view.form->text, form_lists)) return true;
    if (listed_in(player.view.inventory_form, page_lists)) return true;
    // Only the inventory page decides whether the standard lists are reachable: once it has a list
    // element of its own, main, craft and craftpreview must be shown by it or by the open form.
    // Lists in the open form alone do not take the standard ones away.
    return !page_lists && (list == "main" || list == "craft" || list == "craftpreview");
}

// Turns a client's slot reference into an end that existed at the time of the call: the inventory
// is located, a player's list must be on their screen, the list must exist and the slot must lie
// in it. Otherwise error holds the reason. move_items relies on this when it dereferences stack()
// right afterwards.
std::optional<SlotEnd> slot_end(Server& server, const PlayerRecord& player, const InventorySlotRef& ref,
                                std::string& error) {
    const auto inventory = locate(server, player, ref.location, error);
    if (!inventory) return std::nullopt;
    // The screen check is for the player's own inventory; node and detached inventories have
    // passed the checks of locate instead, and their callbacks are asked later.
    if (inventory->owner == Owner::player && !shows_own_list(player, ref.list)) {
        error = "the list \"" + ref.list + "\" of " + player.name + " is not shown on their screen";
        return std::nullopt;
    }
    // The text keeps the location as the client wrote it, such as "current_player:main:3", so
    // messages name the slot in the client's own terms.
    SlotEnd end{*inventory, ref.list, ref.slot, ref.location + ":" + ref.list + ":" + std::to_string(ref.slot)};
    const InventoryList* list = resolve_list(server, end.inventory, end.list);
    if (!list) {
        error = ref.location + " has no list \"" + ref.list + "\"";
        return std::nullopt;
    }
    if (ref.slot < 1 || ref.slot > static_cast<int>(list->size())) {
        error = "slot " + std::to_string(ref.slot) + " is outside " + ref.location + ":" + ref.list + " (1.." +
                std::to_string(list->size()) + ")";
        return std::nullopt;
    }
    return end;
}

// The callbacks of the node or detached inventory at one end. Without the callback asked
// for, everything is allowed and nothing is noticed.
class EndCallbacks {
public:
    EndCallbacks(Server& server, const SlotEnd& end, platform::ObjectHandle player)
        : server_(server), end_(end), player_(player) {}

    // The answer is the callback's number as it stands: it may exceed stack.count or be negative,
    // and the caller does the capping. In move_between a -1 from a detached inventory has a
    // meaning of its own.
    int allow_take(const StackValue& stack) const {
        return ask<&platform::NodeDef::allow_inventory_take, &platform::DetachedInventoryDef::allow_inventory_take>(
                   end_.list, end_.slot, stack, player_)
            .value_or(stack.count);
    }
    int allow_put(const StackValue& stack) const {
        return ask<&platform::NodeDef::allow_inventory_put, &platform::DetachedInventoryDef::allow_inventory_put>(
                   end_.list, end_.slot, stack, player_)
            .value_or(stack.count);
    }
    // Asked of the end the items leave, with the other end given as list and slot only. That is
    // enough because move_between and swap_between use it only when both ends are in one
    // inventory.
    int allow_move(const SlotEnd& to, int count) const {
        return ask<&platform::NodeDef::allow_inventory_move, &platform::DetachedInventoryDef::allow_inventory_move>(
                   platform::InventoryMove{end_.list, end_.slot, to.list, to.slot, count}, player_)
            .value_or(count);
    }
    void taken(const StackValue& stack) const {
        ask<&platform::NodeDef::on_inventory_take, &platform::DetachedInventoryDef::on_inventory_take>(
            end_.list, end_.slot, stack, player_);
    }
    void put(const StackValue& stack) const {
        ask<&platform::NodeDef::on_inventory_put, &platform::DetachedInventoryDef::on_inventory_put>(
            end_.list, end_.slot, stack, player_);
    }
    // The count is what really moved, after every cap, not what the client wanted.
    void moved(const SlotEnd& to, int count) const {
        ask<&platform::NodeDef::on_inventory_move, &platform::DetachedInventoryDef::on_inventory_move>(
            platform::InventoryMove{end_.list, end_.slot, to.list, to.slot, count}, player_);
    }

private:
    // Calls the node type's or the detached inventory's callback, with the position or the
    // inventory first; nothing when there is none. The callback runs from a copy, since it
    // may redefine what it belongs to.
    template <auto NodeMember, auto DetachedMember, class... Args> std::optional<int> ask(const Args&... args) const {
        if (end_.inventory.owner == Owner::node) {
            // The node is read again for each call, so if an earlier callback put another node in
            // its place, the new node's type is the one asked.
            const auto fn = node_def_of(server_, read_node(server_, end_.inventory.pos).name).*NodeMember;
            if (!fn) return std::nullopt;
            return answer(fn, end_.inventory.pos, args...);
        }
        if (end_.inventory.owner == Owner::detached) {
            const auto* def = server_.detached().def(end_.inventory.name);
            if (!def || !(def->*DetachedMember)) return std::nullopt;
            const auto fn = def->*DetachedMember;
            return answer(fn, end_.inventory, args...);
        }
        return std::nullopt;
    }
    template <class Fn, class... Args> static std::optional<int> answer(const Fn& fn, const Args&... args) {
        // The on_ callbacks may return void, which cannot be put into an optional, so the branch
        // is chosen at compile time by the callback's return type.
        if constexpr (std::is_void_v<decltype(fn(args...))>) {
            fn(args...);
            return std::nullopt;
        } else {
            return fn(args...);
        }
    }

    Server& server_;
    const SlotEnd& end_;
    platform::ObjectHandle player_;
};

// Taking the craft result by dragging it: one craft into a slot of the player's own lists.
ActionResult craft_into(Server& server, PlayerRecord& player, const SlotEnd& to) {
    if (to.inventory.owner != Owner::player)
        return ActionResult::refused("craft results go into the player's own lists");
    // Brings the preview up to date with the grid before it is read for the message below.
    refresh_craft_preview(server, player);
    const auto into_slot = [&](const StackValue& result) {
        // The target is looked up when the result is delivered, not before, so a list changed in
        // the meantime is not written through an old pointer.
        StackValue* target = to.stack(server);
        if (!target) return false;
        if (target->empty()) {
            *target = result;
            return true;
        }
        // The result goes in whole or not at all: with a maximum of 99, a slot holding 96 does not
        // take a result of 4, since 100 is over the limit, while a slot holding 95 does.
        if (!same_kind(*target, result) || target->count + result.count > max_stack_of(server.registry(), result.name))
            return false;
        target->count += result.count;
        return true;
    };
    StackValue result;
    // Copied before the craft, because crafting uses up the grid and the preview may then show
    // something else or nothing. It serves only the message.
    if (const StackValue* preview = SlotEnd{to.inventory, "craftpreview", 1, {}}.stack(server)) result = *preview;
    switch (craft_once(server, player, into_slot)) {
        case CraftStep::made: return ActionResult::done(player.name + " crafted " + format_itemstring(result));
        case CraftStep::no_room: return ActionResult::refused("the craft result does not fit into " + to.text);
        case CraftStep::no_recipe: break;
    }
    return ActionResult::refused("the craft grid makes nothing");
}

// The whole move once both ends are known to be good: the allow_ answers cap the count,
// then the items go and the on_ notices follow.
ActionResult move_between(Server& server, PlayerRecord& player, const SlotEnd& from, const SlotEnd& to, int wanted) {
    // Copies, not pointers: they are what the slots are compared with after the callbacks have
    // run.
    const StackValue source = *from.stack(server);
    const StackValue target = *to.stack(server);
    const platform::ObjectHandle handle = player.handle;
    const EndCallbacks from_callbacks(server, from, handle);
    const EndCallbacks to_callbacks(server, to, handle);
    // Within one node or detached inventory the single allow_move question replaces the take and
    // put pair. Moves inside the player's own inventory ask nobody.
    const bool within = from.inventory == to.inventory && from.inventory.owner != Owner::player;

    int count = wanted;
    bool copy = false;  // the source keeps its items
    StackValue asked = source;
    asked.count = count;
    if (within) {
        // The smaller number wins, so a callback can lower the count but not raise it. For a
        // wanted count of 20, an answer of 12 moves 12 and an answer of 50 still moves 20.
        count = std::min(count, from_callbacks.allow_move(to, count));
    } else {
        if (from.inventory.owner != Owner::player) {
            const int allowed = from_callbacks.allow_take(asked);
            // A -1 from a detached source lets the items go without using up the source, and the
            // count stays as wanted. From a node, -1 is an ordinary number below 1 and ends in a
            // refusal.
            if (allowed == -1 && from.inventory.owner == Owner::detached) copy = true;
            else count = std::min(count, allowed);
        }
        // The put is asked only for what the take allowed: wanted 20 with a take answer of 12 asks
        // the target about 12, and a put answer of 5 moves 5. When the take allowed nothing, the
        // target is not asked.
        if (count > 0 && to.inventory.owner != Owner::player) {
            asked.count = count;
            count = std::min(count, to_callbacks.allow_put(asked));
        }
    }
    if (count <= 0) return ActionResult::refused("the move from " + from.text + " to " + to.text + " was refused");

    // The callbacks may have changed the lists: the move goes only if both slots are as they were.
    StackValue* from_slot = from.stack(server);
    StackValue* to_slot = to.stack(server);
    // A callback may have removed a list, or emptied or refilled a slot. Going on with the old
    // count could then take items that are no longer there or overfill the target, so the move is
    // given up before anything is written.
    if (!from_slot || !to_slot || *from_slot != source || *to_slot != target)
        return ActionResult::refused("the slots changed while the move was asked for");
    // Starting from the source copy carries everything but the count into an empty target slot.
    StackValue moved = source;
    moved.count = count;
    if (!copy) {
        from_slot->count -= count;
        // A used-up slot is reset to the empty stack, so that no item name stays behind with a
        // count of 0.
        if (from_slot->count == 0) *from_slot = {};
    }
    if (to_slot->empty()) *to_slot = moved;
    else to_slot->count += count;
    inventory_changed(server, from.inventory);
    inventory_changed(server, to.inventory);
    // The craft grid is an input of the preview, so a move into or out of it makes the shown
    // result out of date.
    if (from.is_player_list("craft") || to.is_player_list("craft")) refresh_craft_preview(server, player);

    // The notices come after the slots are written, so a callback that reads the inventory sees
    // the finished move. A source that keeps its items is told of the take as well.
    if (within) {
        from_callbacks.moved(to, count);
    } else {
        if (from.inventory.owner != Owner::player) from_callbacks.taken(moved);
        if (to.inventory.owner != Owner::player) to_callbacks.put(moved);
    }
    return ActionResult::done(player.name + " moved " + format_itemstring(moved) + " from " + from.text + " to " +
                              to.text);
}

// A drag of a whole stack onto a slot holding another item: the two stacks change places. Each
// stack is asked for as a move of its own (allow_move within one inventory, else allow_take
// where it leaves and allow_put where it goes), and the swap goes only when every answer allows
// the whole stack; then the on_ notices follow for both.
ActionResult swap_between(Server& server, PlayerRecord& player, const SlotEnd& from, const SlotEnd& to) {
    const StackValue source = *from.stack(server);
    const StackValue target = *to.stack(server);
    const platform::ObjectHandle handle = player.handle;
    const EndCallbacks from_callbacks(server, from, handle);
    const EndCallbacks to_callbacks(server, to, handle);
    const bool within = from.inventory == to.inventory && from.inventory.owner != Owner::player;
    const bool from_owned = from.inventory.owner == Owner::player, to_owned = to.inventory.owner == Owner::player;

    bool allowed = true;
    if (within) {
        // The second question goes the other way, from the target slot to the source slot, with
        // the target's count.
        allowed = from_callbacks.allow_move(to, source.count) >= source.count &&
                  to_callbacks.allow_move(from, target.count) >= target.count;
    } else {
        // The first refusal ends the questions, so later callbacks may not be asked at all. A take
        // answer of -1 is below any stack's count and refuses the swap here.
        allowed = (from_owned || from_callbacks.allow_take(source) >= source.count) &&
                  (to_owned || to_callbacks.allow_put(source) >= source.count) &&
                  (to_owned || to_callbacks.allow_take(target) >= target.count) &&
                  (from_owned || from_callbacks.allow_put(target) >= target.count);
    }
    if (!allowed) return ActionResult::refused("the swap of " + from.text + " and " + to.text + " was refused");

    StackValue* from_slot = from.stack(server);
    StackValue* to_slot = to.stack(server);
    // Same rule as in move_between: the answers were given for these two stacks, so they hold only
    // while both slots still have them.
    if (!from_slot || !to_slot || *from_slot != source || *to_slot != target)
        return ActionResult::refused("the slots changed while the swap was asked for");
    *from_slot = target;
    *to_slot = source;
    inventory_changed(server, from.inventory);
    inventory_changed(server, to.inventory);
    if (from.is_player_list("craft") || to.is_player_list("craft")) refresh_craft_preview(server, player);

    if (within) {
        from_callbacks.moved(to, source.count);
        to_callbacks.moved(from, target.count);
    } else {
        // The order is the source stack's take and put, then the target stack's, so each stack
        // leaves one end before it arrives at the other.
        if (!from_owned) from_callbacks.taken(source);
        if (!to_owned) to_callbacks.put(source);
        if (!to_owned) to_callbacks.taken(target);
        if (!from_owned) from_callbacks.put(target);
    }
    return ActionResult::done(player.name + " swapped " + format_itemstring(source) + " at " + from.text + " with " +
                              format_itemstring(target) + " at " + to.text);
}

}  // namespace

namespace actions {

// Sorts a drag into one of three paths: from the craft preview to craft_into, onto a different
// item to swap_between, otherwise to move_between. Checks that need no callback come first, so
// callbacks of the inventories are asked only about a drag that could go through.
ActionResult move_items(Server& server, std::string_view name, const InventorySlotRef& from_ref,
                        const InventorySlotRef& to_ref, std::optional<int> count) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return refusal;
    if (count && *count < 1) return ActionResult::refused("the count must be at least 1");
    std::string error;
    const auto from = slot_end(server, *player, from_ref, error);
    // The target is looked up only when the source was found, so error keeps the reason for the
    // first end that failed.
    const auto to = from ? slot_end(server, *player, to_ref, error) : std::nullopt;
    if (!from || !to) return ActionResult::refused(error);
    if (from->inventory == to->inventory && from->list == to->list && from->slot == to->slot)
        return ActionResult::refused("the source and the target are the same slot");
    // Tested before the preview as a source, so dragging from one preview slot to another is
    // refused instead of crafting.
    if (to->is_player_list("craftpreview")) return ActionResult::refused("nothing can be put into the craft preview");
    if (from->is_player_list("craftpreview")) return craft_into(server, *player, *to);

    const StackValue source = *from->stack(server);
    const StackValue target = *to->stack(server);
    if (source.empty()) return ActionResult::refused(from->text + " is empty");
    if (!target.empty() && !same_kind(target, source)) {
        // Part of a stack cannot swap, since the rest would still fill the source slot: 5 out of
        // 10 is refused, while 10, 15 or no count swaps the whole stack.
        if (count && *count < source.count)
            return ActionResult::refused(to->text + " holds " + format_itemstring(target) +
                                         ": only a whole stack swaps with another item");
        return guarded_action(server, player->name + " swap " + from->text + " and " + to->text,
                              [&] { return swap_between(server, *player, *from, *to); });
    }
    // Room is what the item's maximum leaves in the target: with a maximum of 99 and 95 there
    // already, 4 fit.
    const int room = max_stack_of(server.registry(), source.name) - (target.empty() ? 0 : target.count);
    if (room <= 0) return ActionResult::refused(to->text + " is full");
    // With a count of 20, a source of 50 and room for 4, wanted is 4. A count above the stack is
    // cut down to the stack and not refused.
    const int wanted = std::min({count.value_or(source.count), source.count, room});

    return guarded_action(server, player->name + " move from " + from->text + " to " + to->text,
                          [&] { return move_between(server, *player, *from, *to, wanted); });
}

}  // namespace actions

}  // namespace engine
