/*
 * Looks the handle up in Objects on each call and copies values in or out, so callers hold no
 * pointers into the records. Position and health work for both kinds of object; name, controls and
 * the wielded stack go through online_player and so concern players alone.
 */
#include "engine/objects/object_access.hpp"

#include <algorithm>

#include "engine/objects/objects.hpp"

namespace engine {

namespace {

// wield_index counts from 1, so 1 means element 0, and 0 or an index past the size gives nullptr.
// The pointer leads into the inventory itself and must not be kept once the list may change size.
platform::StackValue* wielded_slot(PlayerRecord& player) {
    auto list = player.inventory.find("main");
    if (list == player.inventory.end()) return nullptr;
    const int index = player.wield_index;
    if (index < 1 || index > static_cast<int>(list->second.size())) return nullptr;
    return &list->second[index - 1];
}

}  // namespace

platform::Position object_position(Objects& objects, platform::ObjectHandle object) {
    platform::Position pos;
    objects.visit(object, [&](auto& record) { pos = record.position; });
    return pos;
}

bool object_is_player(Objects& objects, platform::ObjectHandle object) {
    return objects.online_player(object) != nullptr;
}

std::string object_player_name(Objects& objects, platform::ObjectHandle object) {
    const auto* player = objects.online_player(object);
    return player ? player->name : std::string();
}

int object_hp(Objects& objects, platform::ObjectHandle object) {
    int hp = 0;
    objects.visit(object, [&](auto& record) { hp = record.hp; });
    return hp;
}

void set_object_hp(Objects& objects, platform::ObjectHandle object, int hp) {
    // Players go through set_player_hp, so reaching 0 marks them dead and a dead player ignores
    // the change. An entity has no upper limit here and is not removed at 0.
    if (auto* player = objects.online_player(object)) objects.set_player_hp(*player, hp);
    else if (auto* entity = objects.entity(object)) entity->hp = std::max(0, hp);
}

platform::ControlState player_controls(Objects& objects, platform::ObjectHandle player) {
    const auto* record = objects.online_player(player);
    return record ? record->controls : platform::ControlState{};
}

platform::StackValue wielded_stack(Objects& objects, platform::ObjectHandle player) {
    auto* record = objects.online_player(player);
    const platform::StackValue* slot = record ? wielded_slot(*record) : nullptr;
    return slot ? *slot : platform::StackValue{};
}

void set_wielded_stack(Objects& objects, platform::ObjectHandle player, const platform::StackValue& stack) {
    auto* record = objects.online_player(player);
    // An empty stack is stored as a default one, so no leftover fields stay in the slot.
    if (platform::StackValue* slot = record ? wielded_slot(*record) : nullptr)
        *slot = stack.empty() ? platform::StackValue{} : stack;
}

}  // namespace engine
