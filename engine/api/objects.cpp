// Players and objects: the platform operations over engine::Objects.
#include "platform/objects.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/dropped_item.hpp"
#include "engine/objects/look.hpp"
#include "engine/objects/object_access.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/property_change.hpp"
#include "engine/objects/punch_object.hpp"
#include "engine/util/itemstring.hpp"
#include "engine/world/attachments.hpp"

namespace platform {

namespace {

engine::Objects& objects() { return engine::active().objects(); }

// Null for a handle that is not an online player, so the player functions below ignore such a
// handle or give a default.
engine::PlayerRecord* online(ObjectHandle handle) { return objects().online_player(handle); }

// Used by the setters to turn away a vector with an infinite or NaN part before it reaches a
// record, where it would spoil later arithmetic.
bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::vector<ObjectHandle> connected_players() {
    std::vector<ObjectHandle> handles;
    for (const auto* player : objects().online_players()) handles.push_back(player->handle);
    return handles;
}

// The lookup by name can return the record of a player who is not online, hence the second test.
// No match gives a default handle.
ObjectHandle find_player(std::string_view name) {
    const auto* player = objects().player_by_name(name);
    return player && player->online ? player->handle : ObjectHandle{};
}

std::vector<ObjectHandle> objects_in_radius(const Position& pos, double radius) {
    return objects().in_radius(pos, radius);
}

ObjectHandle spawn_entity(const Position& pos, std::string_view entity_name) {
    return objects().spawn(pos, entity_name, "", 0);
}

ObjectHandle spawn_dropped_item(const Position& pos, const StackValue& stack) {
    return engine::spawn_dropped_item(engine::active(), pos, stack);
}

ObjectHandle spawn_dropped_item(const Position& pos, std::string_view itemstring) {
    return engine::spawn_dropped_item(engine::active(), pos, itemstring);
}

const std::string& dropped_item_entity_name() { return engine::dropped_item_entity_name(); }

Position object_position(ObjectHandle object) { return engine::object_position(objects(), object); }

// Works for players and entities alike, since visit hands over whichever record the handle names.
void set_object_position(ObjectHandle object, const Position& pos) {
    if (!finite(pos)) return;
    objects().visit(object, [&](auto& record) { record.position = pos; });
    // Called after the write, so that whatever it sets off finds the new position.
    objects().positions_changed();
}

// The smooth flag has no effect here: the server sets the position in one step either way.
void move_object_to(ObjectHandle object, const Position& pos, bool /*smooth: interpolation is the client's*/) {
    set_object_position(object, pos);
}

void remove_object(ObjectHandle object) { objects().remove(object); }

// The pointer leads into the entity's own record, so do not hold it beyond the entity's removal. A
// handle that names no entity gives null.
EntityInstance* entity_record(ObjectHandle object) {
    auto* entity = objects().entity(object);
    return entity ? &entity->instance : nullptr;
}

bool object_is_player(ObjectHandle object) { return engine::object_is_player(objects(), object); }

std::string object_player_name(ObjectHandle object) { return engine::object_player_name(objects(), object); }

// A handle that matches nothing leaves the visitor uncalled, and the default Vector is returned.
Vector object_velocity(ObjectHandle object) {
    Vector velocity;
    objects().visit(object, [&](auto& record) { velocity = record.velocity; });
    return velocity;
}

void set_object_velocity(ObjectHandle object, const Vector& velocity) {
    if (!finite(velocity)) return;
    objects().visit(object, [&](auto& record) { record.velocity = velocity; });
}

// Applies to entities only; for a player's handle the call does nothing.
void set_object_acceleration(ObjectHandle object, const Vector& acceleration) {
    if (!finite(acceleration)) return;
    if (auto* entity = objects().entity(object)) entity->acceleration = acceleration;
}

// A player's yaw is part of the look, an entity's a field of its own, so the two are tried in
// turn; 0 if the handle is neither.
double object_yaw(ObjectHandle object) {
    if (const auto* player = online(object)) return player->look.yaw;
    const auto* entity = objects().entity(object);
    return entity ? entity->yaw : 0;
}

// Tries player and entity in the same order as object_yaw, so a yaw set here is the one read back
// there.
void set_object_yaw(ObjectHandle object, double yaw) {
    if (!std::isfinite(yaw)) return;
    if (auto* player = online(object)) player->look.yaw = yaw;
    else if (auto* entity = objects().entity(object)) entity->yaw = yaw;
}

int object_hp(ObjectHandle object) { return engine::object_hp(objects(), object); }

void set_object_hp(ObjectHandle object, int hp) { engine::set_object_hp(objects(), object, hp); }

// Takes a change and not a full set of properties; the merging is done by the engine's function.
void set_object_properties(ObjectHandle object, const EntityPropertiesChange& change) {
    engine::change_properties(objects(), object, change);
}

// The child is moved only if attach accepts the pair; after a refusal it stays where it was.
void attach_object(ObjectHandle child, ObjectHandle parent, std::string_view bone, const Vector& offset,
                   const Vector& rotation) {
    // The child is at once where it rides, for whoever looks before the next step.
    if (objects().attach(child, parent, bone, offset, rotation)) engine::place_attached_object(engine::active(), child);
}

void detach_object(ObjectHandle object) { objects().detach(object); }

// Replaces the whole set of ratings; a group left out of the new set does not keep its old rating.
void set_object_armor(ObjectHandle object, const GroupRatings& armor) {
    objects().visit(object, [&](auto& record) { record.armour = armor; });
}

// The direction may be left out; it is then passed on as nullopt for the engine's function to deal
// with.
void punch_object(ObjectHandle target, ObjectHandle puncher, double since_last_punch, const ToolCaps& caps,
                  std::optional<Vector> direction) {
    engine::punch_object(engine::active(), target, puncher, since_last_punch, caps, direction);
}

// Frames, speed and blend are replaced together, so a caller changing one of them must pass the
// other two again.
void set_object_animation(ObjectHandle object, FrameRange frames, double speed, double blend) {
    objects().visit(object, [&](auto& record) { record.animation = {frames, speed, blend}; });
}

ControlState player_controls(ObjectHandle player) { return engine::player_controls(objects(), player); }

// Computed from the look angles at each call. A handle that is not an online player gives a
// default Vector, so test for that before using the result as a direction.
Vector look_direction(ObjectHandle player) {
    const auto* record = online(player);
    return record ? engine::look_vector(record->look) : Vector{};
}

// Reads players only: an entity gives 0 here, while object_yaw gives its real yaw.
double look_yaw(ObjectHandle player) {
    const auto* record = online(player);
    return record ? record->look.yaw : 0;
}

StackValue wielded_stack(ObjectHandle player) { return engine::wielded_stack(objects(), player); }

void set_wielded_stack(ObjectHandle player, const StackValue& stack) {
    engine::set_wielded_stack(objects(), player, stack);
}

// Gives 0 where there is no online player.
int wield_index(ObjectHandle player) {
    const auto* record = online(player);
    return record ? record->wield_index : 0;
}

// Also 0 for a handle that is not an online player, which looks the same as a player out of
// breath.
int player_breath(ObjectHandle player) {
    const auto* record = online(player);
    return record ? record->breath : 0;
}

// Values outside 0 to max_breath are brought to the nearer end, so a caller may add or subtract
// without checking first.
void set_player_breath(ObjectHandle player, int breath) {
    if (auto* record = online(player)) record->breath = std::clamp(breath, 0, max_breath);
}

// All multipliers are replaced at once; to alter one, pass the others with the values they should
// keep.
void set_player_physics(ObjectHandle player, const PhysicsMultipliers& physics) {
    if (auto* record = online(player)) record->physics = physics;
}

}  // namespace platform
