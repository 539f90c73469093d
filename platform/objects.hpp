#pragma once
// Players and objects. A handle that names no online player and no live entity (removed, left,
// or never handed out) reads as nothing there: 0, an empty text or stack, the origin; writes to
// it change nothing. Operations on a player (player_controls and below) do the same for an
// entity. A position, vector or yaw that is not finite is refused: nothing changes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/definitions.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace platform {

std::vector<ObjectHandle> connected_players();
// No handle for a name that is not online.
ObjectHandle find_player(std::string_view name);
// Online players and live entities; nothing for a negative or NaN radius.
std::vector<ObjectHandle> objects_in_radius(const Position& pos, double radius);
// No handle for a type that is not defined or a position that is not finite; a place outside
// the loaded land is not refused.
ObjectHandle spawn_entity(const Position& pos, std::string_view entity_name);
// No handle for an empty stack or an unreadable item string; a name not defined is carried as given.
ObjectHandle spawn_dropped_item(const Position& pos, const StackValue& stack);
ObjectHandle spawn_dropped_item(const Position& pos, std::string_view itemstring);
// The entity type name of dropped items.
const std::string& dropped_item_entity_name();

Position object_position(ObjectHandle object);
// A place outside the world or the loaded land is not refused.
void set_object_position(ObjectHandle object, const Position& pos);
// As set_object_position: smoothing is the client's.
void move_object_to(ObjectHandle object, const Position& pos, bool smooth);
// Entities only: a player is not removed. Riders are set down.
void remove_object(ObjectHandle object);
// nullptr for anything but a live entity.
EntityInstance* entity_record(ObjectHandle object);
// True for online players only.
bool object_is_player(ObjectHandle object);
std::string object_player_name(ObjectHandle object);
Vector object_velocity(ObjectHandle object);
void set_object_velocity(ObjectHandle object, const Vector& velocity);
// Entities only.
void set_object_acceleration(ObjectHandle object, const Vector& acceleration);
double object_yaw(ObjectHandle object);
void set_object_yaw(ObjectHandle object, double yaw);
int object_hp(ObjectHandle object);
// A player's is clamped to 0..20, and 0 kills; nothing for a dead player. An entity's stops at 0
// and nothing more happens: the game removes it.
void set_object_hp(ObjectHandle object, int hp);
void set_object_properties(ObjectHandle object, const EntityPropertiesChange& change);
// Nothing when either is gone, for an object and itself, or when the parent already rides the child.
void attach_object(ObjectHandle child, ObjectHandle parent, std::string_view bone, const Vector& offset,
                   const Vector& rotation);
void detach_object(ObjectHandle object);
void set_object_armor(ObjectHandle object, const GroupRatings& armor);
// A player loses the damage at once; an entity's type decides (nothing when it has no on_punch).
// A puncher that is gone gives no direction.
void punch_object(ObjectHandle target, ObjectHandle puncher, double since_last_punch, const ToolCaps& caps,
                  std::optional<Vector> direction = {});
void set_object_animation(ObjectHandle object, FrameRange frames, double speed, double blend);

ControlState player_controls(ObjectHandle player);
Vector look_direction(ObjectHandle player);
double look_yaw(ObjectHandle player);
// Empty, and nothing stored, when the wielded slot lies outside the "main" list.
StackValue wielded_stack(ObjectHandle player);
void set_wielded_stack(ObjectHandle player, const StackValue& stack);
int wield_index(ObjectHandle player);
int player_breath(ObjectHandle player);
// Clamped to 0..11.
void set_player_breath(ObjectHandle player, int breath);
void set_player_physics(ObjectHandle player, const PhysicsMultipliers& physics);

}  // namespace platform
