#pragma once
// One live scripted object.
#include "engine/objects/object_state.hpp"
#include "platform/definitions.hpp"
#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"

namespace engine {

inline constexpr int default_entity_hp = 10;

struct EntityRecord {
    platform::ObjectHandle handle;
    platform::EntityInstance instance;      // name, own handle and the type's own fields
    platform::EntityProperties properties;  // copied from the type's initial_properties

    platform::Position position;
    platform::Vector velocity;
    platform::Vector acceleration;
    double yaw = 0;
    int hp = default_entity_hp;
    platform::GroupRatings armour = default_armour();
    Attachment attachment;
    AnimationState animation;

    double active_age = 0;  // seconds live in the active world since it was made or loaded
    double next_look = 0;   // a dropped item's age at its next lifetime and joining look

    bool removed = false;  // dropped between steps; its handle answers nothing from now on
};

}  // namespace engine
