// Picking up items within 1 node of a player and pulling collectable ones within 2.
#include <any>
#include <string>

#include "mods/item_drop/item_drop.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/sound.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"

namespace mods::item_drop_files {

namespace {

constexpr double pickup_radius = 1;
constexpr double pull_radius = 2;
// A factor on the distance and not a fixed speed, so an item moves more slowly the nearer it is.
constexpr double pull_speed = 3;
// Reach is measured from half a node above the player's position, while pulled items are steered
// to a point 0.7 above it.
const platform::Vector centre_raise{0, 0.5, 0};
const platform::Vector target_raise{0, 0.7, 0};

// Null for players, for objects without an entity record and for other entities, so callers can
// pass whatever a radius search finds. The result points into the entity's own record: changes
// through it reach the item, and it must not be kept for later calls.
platform::DroppedItem* dropped_item(platform::ObjectHandle object) {
    if (platform::object_is_player(object)) return nullptr;
    platform::EntityInstance* record = platform::entity_record(object);
    if (!record || record->name != platform::dropped_item_entity_name()) return nullptr;
    return std::any_cast<platform::DroppedItem>(&record->own);
}

// "enable_damage" reads on when unset, as the engine has it.
bool damage_enabled() { return platform::read_setting_bool("enable_damage").value_or(true); }

// Finding the player by name serves as the test for being online. Health counts only while damage
// is on.
bool can_collect(platform::ObjectHandle player) {
    return platform::find_player(platform::object_player_name(player)) &&
           (!damage_enabled() || platform::object_hp(player) > 0);
}

// Into "main" when it fits, with the sound; the item is then emptied and removed.
bool pick_up(platform::ObjectHandle player, platform::ObjectHandle object, platform::DroppedItem& item) {
    const auto inv = platform::player_inventory(player);
    if (!inv) return false;
    const platform::StackValue stack = platform::make_stack(item.carried_item);
    // Room is tested before anything changes, so a false result leaves both the inventory and the
    // item as they were.
    if (!platform::has_room_for(*inv, "main", stack)) return false;
    platform::add_to_list(*inv, "main", stack);
    // An item that carries nothing makes no sound but is still removed. The test has to come
    // before the text is cleared.
    if (!item.carried_item.empty()) {
        platform::SoundPlayParams sound;
        sound.to_player = platform::object_player_name(player);
        sound.gain = 0.4;
        platform::play_sound("item_drop_pickup", sound);
    }
    item.carried_item.clear();
    platform::remove_object(object);
    return true;
}

// The solid state is held both in the item's record and in the object's properties; setting them
// together keeps the two in step.
void set_solid(platform::ObjectHandle object, platform::DroppedItem& item, bool solid) {
    item.physical_state = solid;
    platform::EntityPropertiesChange change;
    change.physical = solid;
    platform::set_object_properties(object, change);
}

// A second after a pull: picked up when the item is still there and the player is still
// online, alive, in reach and has room; otherwise the item stops and is solid again.
void check_pulled(const std::string& player_name, platform::ObjectHandle object) {
    // The item may have been picked up or removed during the second, possibly by another pull's
    // check, and then there is nothing left to do.
    platform::DroppedItem* item = dropped_item(object);
    if (!item) return;
    const platform::ObjectHandle player = platform::find_player(player_name);
    // Uses the same raised centre and radius as the pull, so an item counts as in reach by the
    // same measure that started it moving.
    const bool in_reach = player && can_collect(player) &&
                          platform::pos_distance(platform::object_position(player) + centre_raise,
                                                 platform::object_position(object)) <= pull_radius;
    if (in_reach && pick_up(player, object, *item)) return;
    platform::set_object_velocity(object, {0, 0, 0});
    set_solid(object, *item, true);
}

// Two searches: the first picks up whatever lies within 1 node, the second pulls what is left
// within 2. An item that does not fit in the first is not pulled in the second either, since that
// asks for room too.
void collect_around(platform::ObjectHandle player) {
    const platform::Position feet = platform::object_position(player);
    const platform::Position centre = feet + centre_raise;
    for (const platform::ObjectHandle object : platform::objects_in_radius(centre, pickup_radius)) {
        if (platform::DroppedItem* item = dropped_item(object)) pick_up(player, object, *item);
    }
    const auto inv = platform::player_inventory(player);
    if (!inv) return;
    const std::string name = platform::object_player_name(player);
    for (const platform::ObjectHandle object : platform::objects_in_radius(centre, pull_radius)) {
        platform::DroppedItem* item = dropped_item(object);
        if (!item || !item->collect) continue;
        if (!platform::has_room_for(*inv, "main", platform::make_stack(item->carried_item))) continue;
        const platform::Position target = feet + target_raise;
        // For a player at (0, 10, 0) and an item at (1.2, 10, 0), the target is (0, 10.7, 0) and
        // the velocity (-3.6, 2.1, 0). It is worked out anew on each step while the item stays in
        // range.
        platform::set_object_velocity(object, (target - platform::object_position(object)) * pull_speed);
        // Not solid while it is being pulled; check_pulled makes it solid again if the pickup
        // fails.
        set_solid(object, *item, false);
        // The timer keeps the player's name and not the handle, as the player may have left by
        // then. Every step that pulls the item starts a check of its own.
        platform::call_later(1, [name, object] { check_pulled(name, object); });
    }
}

}  // namespace

void pickup_step(double) {
    for (const platform::ObjectHandle player : platform::connected_players()) {
        if (can_collect(player)) collect_around(player);
    }
}

}  // namespace mods::item_drop_files
