#pragma once
// The creatures package: twelve kinds of creatures living through a small creature framework
// (api.cpp), the items and foods that come from them, a beehive and three rideable horses.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/definitions.hpp"
#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"

namespace mods {

struct CreatureDrop {
    std::string name;
    int chance = 1;  // one in `chance`
    int min = 1, max = 1;
};

struct CreatureAnimation {
    int speed_normal = 15;
    std::optional<int> speed_run;
    platform::FrameRange stand, walk;
    std::optional<platform::FrameRange> run, punch;
};

// What a kind hands to the framework.
struct CreatureDef {
    std::string type = "animal";  // "animal" or "monster"
    int hp_max = 5;
    platform::Box collisionbox{-0.4, -0.01, -0.4, 0.4, 1, 0.4};
    platform::EntityVisual visual = "mesh";
    std::string mesh;
    std::vector<platform::TextureSpec> textures;
    bool makes_footstep_sound = false;
    double walk_velocity = 1;
    std::optional<double> run_velocity;
    std::optional<int> damage;
    std::optional<std::string> attack_type;
    int armor = 200;
    std::vector<CreatureDrop> drops;
    std::string drawtype = "front";
    int water_damage = 0, lava_damage = 0, light_damage = 0;
    std::optional<std::string> sound_random;
    std::optional<CreatureAnimation> animation;
    std::optional<std::string> follow;
    std::optional<double> view_range;
    std::function<void(platform::EntityInstance&, platform::ObjectHandle clicker)> on_rightclick;
};

struct SpawnRule {
    std::vector<std::string> grounds;
    int light_max = 20, light_min = -1;
    int chance = 1;
    int crowd_limit = 1;
    int height_max = 31000;
};

// A rideable horse's own fields.
struct RideableHorse {
    platform::ObjectHandle driver;  // none while nobody rides
    double v = 0;                   // signed speed along the heading, nodes per second
};

// A live creature's own fields: those of the right-click rules, then the framework's.
struct Creature {
    bool tamed = false;
    bool naked = false;
    int food = 0;
    bool milked = false;

    double think_timer = 0;   // seconds since the last choice of what to do
    double env_timer = 0;     // seconds since the surroundings last hurt
    double attack_timer = 0;  // seconds since the last attack
    platform::ObjectHandle target;
    double alone_time = 0;  // seconds with no player near, stored time included
};

struct WildkinTable {
    std::map<std::string, CreatureDef, std::less<>> kinds;
    std::map<std::string, SpawnRule, std::less<>> spawns;
    // The rideable horses' entity tables (`horse`, `horsepeg`, `horseara`) by entity name,
    // built before the kinds and registered after the wild horse.
    std::map<std::string, platform::EntityType, std::less<>> horse_tables;

    // The kind becomes an entity type under its name.
    void creature_register(const std::string& name, CreatureDef def);
    // Creatures of the kind appear on its grounds within the limits.
    void creature_spawn_register(const std::string& name, std::vector<std::string> grounds, int spawn_light_max,
                                 int spawn_light_min, int spawn_chance, int spawn_crowd_limit, int spawn_height_max);
};

WildkinTable& wildkin();

void load_wildkin();

namespace wildkin_files {
void api();  // the creature framework
void beehive();
void horse_tables();
void kinds();        // the twelve kinds with their spawn rules and items
void horse_items();  // the rideable horses' items and entity types

// An untamed creature with no player within `presence_radius` nodes for the setting
// `creature_leave_time` seconds (default 300; 0 or less: never) leaves the world; the time its
// block lay stored counts as time alone.
inline constexpr double presence_radius = 32;
inline constexpr double default_leave_time = 300;
double creature_leave_time();

// How far around a spawn point creatures of the kind are counted against the crowd limit.
inline constexpr double crowd_radius = 16;
// Whether a creature of the rule's kind may appear on that ground with that light, at that
// height, with `nearby` of its kind already around.
bool spawn_allowed(const SpawnRule& rule, const std::string& ground, int light, double height, int nearby);
// The spawn run on one ground node: the rule's checks, a 3 x 3 patch of its ground, no player
// within 12 nodes and room above, then the creature.
bool try_spawn(const std::string& kind, const platform::Position& ground);

// The creature's own fields; nullptr for any other object.
Creature* creature_of(platform::EntityInstance& instance);
// The horse functions shared by the three kinds.
platform::Vector get_velocity(double speed, double yaw, double y);
double get_v(const platform::Vector& v);
double get_sign(double number);
bool is_ground(const platform::Position& pos);
// Puts one item into the player's "main"; what does not fit is dropped at `at`.
void give_or_drop(platform::ObjectHandle player, const std::string& item, const platform::Position& at);
}  // namespace wildkin_files

}  // namespace mods
