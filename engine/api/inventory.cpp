// Inventories: players', nodes' and detached ones, through their handles.
#include <algorithm>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/inventory/detached_inventories.hpp"
#include "engine/inventory/list_ops.hpp"
#include "engine/inventory/stack_rules.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/util/itemstring.hpp"
#include "engine/world/inventory_access.hpp"
#include "platform/inventory.hpp"

namespace platform {

namespace {

// Larger lists are refused: no inventory of the game comes near it.
constexpr int max_list_slots = 65535;

engine::Server& server() { return engine::active(); }

// Stacks a caller passes as values go through the active registry here before they are stored,
// counted or compared, so that both overloads of an operation work on stacks in the same form.
StackValue resolved(const StackValue& stack) { return engine::resolved(server().registry(), stack); }

// The stack an ItemString names; nullopt for text that is not one.
std::optional<StackValue> from_text(std::string_view itemstring) {
    // A failed parse stays distinct from an empty stack: the callers below treat the first as a
    // refused request and the second as a valid one.
    auto parsed = engine::parse_itemstring(itemstring);
    if (!parsed) return std::nullopt;
    return resolved(*parsed);
}

// The limit depends on the item's name alone; the count, wear and metadata of the stack play no
// part.
int max_stack(const StackValue& stack) { return engine::max_stack_of(server().registry(), stack.name); }

// The pointer leads into the live inventory, so writes through it take effect at once and must be
// followed by inventory_changed. It may be null, which each caller tests.
engine::InventoryList* find_list(const Inventory& inv, std::string_view list) {
    return engine::resolve_list(server(), inv, list);
}

// The whole count must fit: with room for 5, a stack of 7 gives false. An empty stack fits even
// where there is no list, which is why it is tested before the pointer.
bool fits(engine::InventoryList* list, const StackValue& stack) {
    if (stack.empty()) return true;
    return list && engine::room_for(*list, stack, max_stack(stack)) >= stack.count;
}

// Counts by name across the list, so 99 and 21 of an item in two slots hold a wanted 120. Wear and
// metadata of the wanted stack are not passed on and so do not narrow the match.
bool holds(engine::InventoryList* list, const StackValue& stack) {
    if (stack.empty()) return true;
    return list && engine::count_of(*list, stack.name) >= stack.count;
}

}  // namespace

std::optional<Inventory> player_inventory(ObjectHandle player) { return engine::player_inventory(server(), player); }

// The handle holds just the kind of owner and a copy of the name, so it does not depend on the
// caller's string or on the definition, which is moved to the server.
Inventory open_detached_inventory(std::string_view name, DetachedInventoryDef def) {
    server().detached().open(name, std::move(def));
    return Inventory{Inventory::Owner::detached, std::string(name), {}};
}

// Size 0 removes the list; any other size makes the list if it is missing and then resizes it.
void set_list_size(const Inventory& inv, std::string_view list, int slots) {
    // A size out of range changes nothing and is not reported.
    if (slots < 0 || slots > max_list_slots) return;
    // The flag is true only for a positive size, as removing a list is no reason to have an
    // inventory made.
    engine::InventoryLists* lists = engine::resolve_inventory(server(), inv, slots > 0);
    if (!lists) return;
    if (slots == 0) {
        auto it = lists->find(list);
        // There was nothing to remove, so no change is announced.
        if (it == lists->end()) return;
        lists->erase(it);
    } else {
        auto it = lists->find(list);
        // A new list starts without slots and gets them from the resize below, the same step an
        // existing list goes through.
        if (it == lists->end()) it = lists->emplace(std::string(list), engine::InventoryList{}).first;
        engine::resize_list(it->second, slots);
    }
    // Comes after the edit, so whoever is told finds the new state. It is reached also when the
    // list already had the size asked for.
    engine::inventory_changed(server(), inv);
}

// A missing list and a list without slots both give 0.
int list_size(const Inventory& inv, std::string_view list) {
    const engine::InventoryList* found = find_list(inv, list);
    return found ? static_cast<int>(found->size()) : 0;
}

// A missing list counts as empty, so true does not prove that the list exists.
bool list_is_empty(const Inventory& inv, std::string_view list) {
    const engine::InventoryList* found = find_list(inv, list);
    return !found || engine::list_all_empty(*found);
}

// The result is a copy: changing it leaves the inventory alone until it is written back with
// set_list_stacks or set_slot.
std::vector<StackValue> get_list_stacks(const Inventory& inv, std::string_view list) {
    const engine::InventoryList* found = find_list(inv, list);
    return found ? *found : std::vector<StackValue>{};
}

// The list takes the stacks in order. A list never changes size here: an existing list keeps
// its size (the slots past the stacks given empty), and stacks past its end are refused, the
// list left as it was; a missing list is made with one slot per stack.
void set_list_stacks(const Inventory& inv, std::string_view list, const std::vector<StackValue>& stacks) {
    if (stacks.size() > static_cast<std::size_t>(max_list_slots)) return;
    engine::InventoryLists* lists = engine::resolve_inventory(server(), inv, !stacks.empty());
    if (!lists) return;
    auto it = lists->find(list);
    if (it == lists->end()) {
        // No stacks for a missing list would make a list of no slots, so nothing is made and
        // nothing announced.
        if (stacks.empty()) return;
        it = lists->emplace(std::string(list), engine::InventoryList(stacks.size())).first;
    }
    engine::InventoryList& slots = it->second;
    // Marks the first stack that has no slot. With 6 stacks for 4 slots it points at index 4; with
    // 3 stacks for 4 slots it is the end, and the check below has nothing to look at.
    const auto past_end = stacks.begin() + static_cast<std::ptrdiff_t>(std::min(slots.size(), stacks.size()));
    // Empty stacks past the end are accepted, since dropping them loses nothing. The check runs
    // before the first write, which is what keeps a refused list unchanged.
    if (std::any_of(past_end, stacks.end(), [](const StackValue& stack) { return !stack.empty(); })) {
        server().log().write("error", "set_list_stacks: " + std::to_string(stacks.size()) + " stacks for the list \"" +
                                          std::string(list) + "\" of " + std::to_string(slots.size()) + " slots");
        return;
    }
    std::transform(stacks.begin(), past_end, slots.begin(), resolved);
    // Clears the slots that got no stack: with 3 stacks for 8 slots, indices 3 to 7 are emptied.
    // When the stacks reach the end, the range is empty.
    std::fill(slots.begin() + (past_end - stacks.begin()), slots.end(), StackValue{});
    engine::inventory_changed(server(), inv);
}

// Slots count from 1 in this interface and from 0 in the list, so slot 1 is index 0 and the last
// valid slot equals the size. Anything else gives an empty stack, just as an empty slot does.
StackValue get_slot(const Inventory& inv, std::string_view list, int slot) {
    const engine::InventoryList* found = find_list(inv, list);
    if (!found || slot < 1 || slot > static_cast<int>(found->size())) return {};
    return (*found)[slot - 1];
}

// A missing list or a slot out of range is ignored without a report; unlike set_list_size, this
// never makes a list.
void set_slot(const Inventory& inv, std::string_view list, int slot, const StackValue& stack) {
    engine::InventoryList* found = find_list(inv, list);
    if (!found || slot < 1 || slot > static_cast<int>(found->size())) return;
    (*found)[slot - 1] = resolved(stack);
    engine::inventory_changed(server(), inv);
}

void set_slot(const Inventory& inv, std::string_view list, int slot, std::string_view itemstring) {
    // Text that cannot be parsed leaves the slot as it was instead of clearing it.
    if (auto stack = from_text(itemstring)) set_slot(inv, list, slot, *stack);
}

// The stack goes on without being resolved here, and announcing the change is also left to the
// engine's function, unlike in take_from_list below.
StackValue add_to_list(const Inventory& inv, std::string_view list, const StackValue& stack) {
    return engine::add_to_list(server(), inv, list, stack);
}

StackValue add_to_list(const Inventory& inv, std::string_view list, std::string_view itemstring) {
    auto stack = from_text(itemstring);
    // Unreadable text adds nothing and yields an empty stack.
    return stack ? add_to_list(inv, list, *stack) : StackValue{};
}

bool has_room_for(const Inventory& inv, std::string_view list, const StackValue& stack) {
    return fits(find_list(inv, list), resolved(stack));
}

bool has_room_for(const Inventory& inv, std::string_view list, std::string_view itemstring) {
    auto stack = from_text(itemstring);
    // Unreadable text has no room anywhere, whereas an empty stack passes fits and gives true.
    return stack && fits(find_list(inv, list), *stack);
}

bool list_contains(const Inventory& inv, std::string_view list, const StackValue& stack) {
    return holds(find_list(inv, list), resolved(stack));
}

bool list_contains(const Inventory& inv, std::string_view list, std::string_view itemstring) {
    auto stack = from_text(itemstring);
    return stack && holds(find_list(inv, list), *stack);
}

// Takes up to the wanted count of the named item and returns what was really removed, so the
// caller must look at the count of the result and not assume the full amount.
StackValue take_from_list(const Inventory& inv, std::string_view list, const StackValue& stack) {
    const StackValue wanted = resolved(stack);
    engine::InventoryList* found = find_list(inv, list);
    if (wanted.empty() || !found) return {};
    StackValue taken = engine::take_items(*found, wanted.name, wanted.count);
    // Announced only when something left the list; a search that found nothing causes no update.
    if (!taken.empty()) engine::inventory_changed(server(), inv);
    return taken;
}

StackValue take_from_list(const Inventory& inv, std::string_view list, std::string_view itemstring) {
    auto stack = from_text(itemstring);
    return stack ? take_from_list(inv, list, *stack) : StackValue{};
}

}  // namespace platform
