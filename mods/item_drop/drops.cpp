// The drops of a dug node fly out of it as collectable items.
#include <any>

#include "mods/item_drop/item_drop.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"

namespace mods::item_drop_files {

namespace {

// 1/a for a random whole a in 1..5, negative with chance 1/2.
double scatter_speed() {
    const double speed = 1.0 / platform::random_int(1, 5);
    return platform::random_int(0, 1) == 0 ? -speed : speed;
}

// remove_after < 0: the item stays.
void throw_one(const platform::Position& pos, const std::string& name, double remove_after) {
    const platform::ObjectHandle object = platform::spawn_dropped_item(pos, name);
    if (!object) return;
    // The pointer form of any_cast gives null for an entity whose own data is of another type. The
    // collect flag is what lets the pickup step pull the item towards players; items without it
    // are only picked up at close range.
    if (platform::EntityInstance* record = platform::entity_record(object)) {
        if (auto* item = std::any_cast<platform::DroppedItem>(&record->own)) item->collect = true;
    }
    const platform::Vector made = platform::object_velocity(object);
    // The two sideways speeds are drawn separately, while the upward speed stays as the spawn set
    // it.
    platform::set_object_velocity(object, {scatter_speed(), made.y, scatter_speed()});
    if (remove_after >= 0) {
        platform::call_later(remove_after, [object] {
            // The item may have been picked up before the timer ends, so it is looked up again
            // first.
            if (platform::entity_record(object)) platform::remove_object(object);
        });
    }
}

}  // namespace

void throw_out_drops(const platform::Position& pos, const std::vector<platform::StackValue>& drops,
                     platform::ObjectHandle digger) {
    // Stays empty unless creative mode is on and the digger is a player, which turns off the check
    // for items already held.
    std::optional<platform::Inventory> inv;
    if (platform::read_setting_bool("creative_mode").value_or(false) && platform::object_is_player(digger))
        inv = platform::player_inventory(digger);
    // An unset setting gives -1, so no removal timer is started; 0 still starts one.
    const double remove_after = platform::read_setting_number("remove_items").value_or(-1);
    for (const platform::StackValue& drop : drops) {
        if (drop.empty()) continue;
        // In creative mode a digger who already holds one of the item gets none of this drop,
        // whatever its count.
        if (inv && platform::list_contains(*inv, "main", platform::StackValue{drop.name, 1, 0, ""})) continue;
        // One object per unit: a drop of 3 becomes three items, each with its own speed and timer.
        for (int i = 0; i < drop.count; ++i) throw_one(pos, drop.name, remove_after);
    }
}

}  // namespace mods::item_drop_files
