/*
 * Defines the entity type for items lying in the world, and spawns, ages and joins them. The stack
 * travels as an ItemString: spawning passes it as the saved text, on_activate puts it into the
 * instance's DroppedItem, and get_saved_text hands it back for storage. Ageing works on the record
 * from outside the type's callbacks, where it removes an item at the end of its lifetime or lets
 * it absorb its neighbours. An empty carried string marks an item as spent, and on_step then
 * removes it.
 */
#include "engine/objects/dropped_item.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/inventory/stack_rules.hpp"
#include "engine/objects/dropped_item_rules.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/property_change.hpp"
#include "engine/util/itemstring.hpp"
#include "platform/objects.hpp"

namespace engine {

const std::string& dropped_item_entity_name() {
    static const std::string name = "__builtin:item";
    return name;
}

// The pointer form of any_cast gives nullptr instead of throwing when the instance owns another
// type, so callers can test the result.
platform::DroppedItem* dropped_item_of(platform::EntityInstance& instance) {
    return std::any_cast<platform::DroppedItem>(&instance.own);
}

double dropped_item_lifetime(Server& server) {
    const auto text = server.settings().get(dropped_item_lifetime_key);
    if (!text) return default_dropped_item_lifetime;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // The whole text must be a finite number: "900s" stops at the s and gives the default, as does
    // "inf", while "-1" passes and means no end.
    if (end == text->c_str() || *end != '\0' || !std::isfinite(value)) return default_dropped_item_lifetime;
    return value;
}

platform::ObjectHandle spawn_dropped_item(Server& server, const platform::Position& pos, platform::StackValue stack) {
    if (stack.empty()) return {};
    // Aliases are resolved before the stack becomes text, because joining compares names as they
    // are written and two names for one item would keep stacks apart.
    stack.name = server.registry().resolve(stack.name);
    return server.objects().spawn(pos, dropped_item_entity_name(), format_itemstring(stack), 0);
}

platform::ObjectHandle spawn_dropped_item(Server& server, const platform::Position& pos, std::string_view itemstring) {
    const auto stack = parse_itemstring(itemstring);
    return stack ? spawn_dropped_item(server, pos, *stack) : platform::ObjectHandle{};
}

namespace {

// The item's name serves as its texture, or an empty name when the string does not parse. The
// change goes through the object's handle, so the record must already be in Objects; spawn_with
// stores it before it calls on_activate.
void show_carried_item(const platform::EntityInstance& instance, const std::string& itemstring) {
    const auto stack = parse_itemstring(itemstring);
    platform::EntityPropertiesChange change;
    change.textures = std::vector<platform::TextureSpec>{stack ? stack->name : std::string()};
    change_properties(active().objects(), instance.object, change);
}

bool at_rest(const EntityRecord& record, const platform::DroppedItem& item) {
    if (!item.physical_state) return false;
    const platform::Vector& v = record.velocity;
    // The axes are added up, so a velocity of 0.004 on each of the three gives 0.012 and still
    // counts as moving.
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) < resting_speed;
}

bool same_kind(const platform::StackValue& a, const platform::StackValue& b) {
    return a.name == b.name && a.wear == b.wear && a.metadata == b.metadata;
}

// The older item (the lower handle) takes what it can hold from each younger identical item at
// rest within reach; an item left empty goes. The joined stack keeps the younger age.
void join_neighbours(Server& server, EntityRecord& self, platform::DroppedItem& item) {
    Objects& objects = server.objects();
    if (!at_rest(self, item)) return;
    auto mine = parse_itemstring(item.carried_item);
    if (!mine || mine->empty()) return;
    const int most = max_stack_of(server.registry(), mine->name);
    if (mine->count >= most) return;
    bool changed = false;
    for (const platform::ObjectHandle other : objects.in_radius(self.position, join_radius)) {
        // Passes over the item itself and the older ones, so in any pair only the lower handle
        // takes and two items cannot absorb each other.
        if (other.id <= self.handle.id) continue;
        EntityRecord* record = objects.entity(other);
        if (!record || record->instance.name != dropped_item_entity_name()) continue;
        platform::DroppedItem* theirs = dropped_item_of(record->instance);
        if (!theirs || theirs->collect != item.collect || !at_rest(*record, *theirs)) continue;
        auto their_stack = parse_itemstring(theirs->carried_item);
        if (!their_stack || their_stack->empty() || !same_kind(*mine, *their_stack)) continue;
        // With a limit of 99, a count of 90 takes 9 from a stack of 20, and the neighbour stays
        // with 11.
        const int moved = std::min(most - mine->count, their_stack->count);
        mine->count += moved;
        their_stack->count -= moved;
        self.active_age = std::min(self.active_age, record->active_age);
        changed = true;
        theirs->carried_item = their_stack->count > 0 ? format_itemstring(*their_stack) : std::string();
        // Removal only marks the record, and in_radius returned its own list of handles, so the
        // loop can go on.
        if (theirs->carried_item.empty()) objects.remove(other);
        else show_carried_item(record->instance, theirs->carried_item);
        if (mine->count >= most) break;
    }
    if (changed) item.carried_item = format_itemstring(*mine);
}

}  // namespace

void age_dropped_item(Server& server, EntityRecord& record, double dtime) {
    platform::DroppedItem* item = dropped_item_of(record.instance);
    if (!item || item->carried_item.empty()) return;      // its own step removes it
    // The last digit of the handle sets the delay: handle 27 first looks at age 0.7, handle 30 on
    // its first step.
    if (record.active_age == 0 && record.next_look == 0)  // items made together look in different steps
        record.next_look = look_interval * double(record.handle.id % 10) / 10.0;
    record.active_age += dtime;
    if (record.active_age < record.next_look) return;
    record.next_look = record.active_age + look_interval;
    const double lifetime = dropped_item_lifetime(server);
    if (lifetime > 0 && record.active_age >= lifetime) {
        server.objects().remove(record.handle);
        return;
    }
    join_neighbours(server, record, *item);
}

platform::EntityType make_dropped_item_type() {
    platform::EntityType type;
    type.initial_properties.physical = true;
    type.initial_properties.collision_box = {-0.3, -0.3, -0.3, 0.3, 0.3, 0.3};
    type.initial_properties.visual = "wielditem";
    type.initial_properties.visual_size = {0.4, 0.4, 0.4};
    type.own_defaults = platform::DroppedItem{};

    type.on_activate = [](platform::EntityInstance& self, const std::string& saved_text, std::int64_t) {
        self.own = platform::DroppedItem{saved_text, true, false};
        show_carried_item(self, saved_text);
    };
    type.on_step = [](platform::EntityInstance& self, double) {
        const auto* item = dropped_item_of(self);
        if (!item || item->carried_item.empty()) active().objects().remove(self.object);
    };
    type.get_saved_text = [](platform::EntityInstance& self) {
        const auto* item = dropped_item_of(self);
        return item ? item->carried_item : std::string();
    };
    return type;
}

}  // namespace engine
