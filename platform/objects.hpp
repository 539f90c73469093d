#pragma once
// Players and objects. Operations marked "player" give nothing for other objects.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/definitions.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace platform {

std::vector<ObjectHandle> connected_players();
ObjectHandle find_player(std::string_view name);
std::vector<ObjectHandle> objects_in_radius(const Position& pos, double radius);
ObjectHandle spawn_entity(const Position& pos, std::string_view entity_name);
ObjectHandle spawn_dropped_item(const Position& pos, const StackValue& stack);
ObjectHandle spawn_dropped_item(const Position& pos, std::string_view itemstring);
// The entity type name of dropped items.
const std::string& dropped_item_entity_name();

Position object_position(ObjectHandle object);
void set_object_position(ObjectHandle object, const Position& pos);
void move_object_to(ObjectHandle object, const Position& pos, bool smooth);
void remove_object(ObjectHandle object);
EntityInstance* entity_record(ObjectHandle object);
bool object_is_player(ObjectHandle object);
std::string object_player_name(ObjectHandle object);
Vector object_velocity(ObjectHandle object);
void set_object_velocity(ObjectHandle object, const Vector& velocity);
void set_object_acceleration(ObjectHandle object, const Vector& acceleration);
double object_yaw(ObjectHandle object);
void set_object_yaw(ObjectHandle object, double yaw);
int object_hp(ObjectHandle object);
void set_object_hp(ObjectHandle object, int hp);
void set_object_properties(ObjectHandle object, const EntityPropertiesChange& change);
void attach_object(ObjectHandle child, ObjectHandle parent, std::string_view bone, const Vector& offset,
                   const Vector& rotation);
void detach_object(ObjectHandle object);
void set_object_armor(ObjectHandle object, const GroupRatings& armor);
void punch_object(ObjectHandle target, ObjectHandle puncher, double since_last_punch, const ToolCaps& caps,
                  std::optional<Vector> direction = {});
void set_object_animation(ObjectHandle object, FrameRange frames, double speed, double blend);

ControlState player_controls(ObjectHandle player);
Vector look_direction(ObjectHandle player);
double look_yaw(ObjectHandle player);
StackValue wielded_stack(ObjectHandle player);
void set_wielded_stack(ObjectHandle player, const StackValue& stack);
int wield_index(ObjectHandle player);
int player_breath(ObjectHandle player);
void set_player_breath(ObjectHandle player, int breath);
void set_player_physics(ObjectHandle player, const PhysicsMultipliers& physics);

} // namespace platform
