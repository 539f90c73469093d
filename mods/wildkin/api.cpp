// The creature framework: kinds become entity types that wander, follow the item they follow,
// chase and bite when they are monsters, suffer water, lava and light, take punches through
// their armour, die with their drops, and appear by themselves on their grounds.
#include <algorithm>
#include <any>
#include <cmath>
#include <sstream>

#include "mods/wildkin/wildkin.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/sound.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace wildkin_files {

namespace {

// Registering a creature stores its definition by name and defines an entity type whose callbacks
// look that definition up again at each call; registering a spawn stores a rule and adds a
// periodic action that ends in try_spawn. Each entity carries its own Creature record with timers,
// target and flags. On every step the timers advance, then come harm from the surroundings,
// leaving or thinking, biting and hopping. Harm and leaving can remove the object, so step stops
// right after either. Saved text carries health and flags over to the next activation.
constexpr double think_interval = 1;
constexpr double env_interval = 1;
constexpr double attack_interval = 1;
constexpr double attack_reach = 2;
// Measured without height, while attack_reach is the full distance. On level ground a monster that
// stops here is still close enough to bite.
constexpr double follow_stop = 2;
constexpr double gravity = 10;
constexpr int bright_light = 14;  // daylight hurts creatures with light damage
constexpr double spawn_interval = 30;
// Against a gravity of 10 this lifts a creature 5 * 5 / (2 * 10) = 1.25, enough to clear one node.
constexpr double jump_speed = 5;
constexpr double player_clearance = 12;  // no creature comes up this near a player

// Points into the table of kinds and is no copy; null for a name that was not registered, which
// callers must check.
const CreatureDef* def_of(const std::string& kind) {
    const auto& kinds = wildkin().kinds;
    const auto it = kinds.find(kind);
    return it == kinds.end() ? nullptr : &it->second;
}

void set_frames(platform::ObjectHandle object, const CreatureDef& def, bool moving, bool running) {
    if (!def.animation) return;
    const CreatureAnimation& a = *def.animation;
    // Frames and speed fall back separately: a kind with a running speed but no running frames
    // plays its walk at the running speed.
    const platform::FrameRange frames = running && a.run ? *a.run : moving ? a.walk : a.stand;
    const int speed = running && a.speed_run ? *a.speed_run : a.speed_normal;
    platform::set_object_animation(object, frames, speed, 0);
}

void die(platform::EntityInstance& self, const CreatureDef& def) {
    // The place is read first because the object is gone at the end; the half node keeps the drops
    // out of the ground.
    const platform::Position at = platform::object_position(self.object) + platform::Vector{0, 0.5, 0};
    for (const CreatureDrop& drop : def.drops) {
        // Each drop is rolled on its own. A chance of 3 means one in three, and 0 or less counts
        // as 1, so that drop always passes.
        if (platform::random_int(1, std::max(1, drop.chance)) != 1) continue;
        // A max below min counts as min. A min of 0 can roll 0, and then nothing is dropped.
        const int count = platform::random_int(drop.min, std::max(drop.min, drop.max));
        if (count > 0) platform::spawn_dropped_item(at, platform::StackValue{drop.name, count, 0, ""});
    }
    platform::remove_object(self.object);
}

// The one way creatures lose health. With 3 left and 5 points the sum is -2, so 0 is stored and
// the creature dies. After that self.object is removed, so a caller must stop or check before it
// goes on using the object.
void hurt(platform::EntityInstance& self, const CreatureDef& def, int points) {
    if (points <= 0) return;
    const int hp = platform::object_hp(self.object) - points;
    platform::set_object_hp(self.object, std::max(0, hp));
    if (hp <= 0) die(self, def);
}

// Whole points a punch deals through the creature's armour.
int punch_points(const platform::ToolCaps& caps, int armor, double since_last_punch) {
    // A punch that comes too early counts in part: 0.5 seconds into an interval of 1 gives half
    // strength. An interval of 0 or less gives full strength and avoids dividing by zero.
    const double strength =
        caps.punch_interval > 0 ? std::clamp(since_last_punch / caps.punch_interval, 0.0, 1.0) : 1.0;
    double points = 0;
    // Armour is a percentage that lets damage through, so a higher number means a softer creature.
    // A value of 8 at armour 50 and half strength gives 8 * 50 / 100 * 0.5 = 2 points; anything
    // under half a point rounds to 0, which hurt ignores.
    for (const auto& [group, value] : caps.damage_groups)
        if (group == "fleshy") points += value * armor / 100.0 * strength;
    return static_cast<int>(std::lround(points));
}

bool damage_on() { return platform::read_setting_bool("enable_damage").value_or(true); }

double horizontal_distance(const platform::Position& a, const platform::Position& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The nearest player within reach that `wanted` accepts.
template <class Wanted>
platform::ObjectHandle nearest_player(const platform::Position& pos, double reach, Wanted wanted) {
    // Stays an empty handle when nobody qualifies, and callers test it as false.
    platform::ObjectHandle best;
    double best_distance = reach;
    for (const platform::ObjectHandle player : platform::connected_players()) {
        if (platform::object_hp(player) <= 0 || !wanted(player)) continue;
        const double d = platform::pos_distance(platform::object_position(player), pos);
        // A player exactly at the reach still counts, and of two at the same distance the later
        // one wins.
        if (d <= best_distance) {
            best = player;
            best_distance = d;
        }
    }
    return best;
}

// Yaw 0 points along x and grows towards z, the same convention that think uses for its atan2 and
// step for its look ahead. The vertical speed is kept so that falls and hops go on; a speed of 0
// stops the creature without turning it.
void walk(platform::ObjectHandle object, double yaw, double speed) {
    const platform::Vector v = platform::object_velocity(object);
    platform::set_object_yaw(object, yaw);
    platform::set_object_velocity(object, {std::cos(yaw) * speed, v.y, std::sin(yaw) * speed});
}

// Once a second: pick a target to chase or follow, or wander.
void think(platform::EntityInstance& self, Creature& c, const CreatureDef& def) {
    const platform::Position pos = platform::object_position(self.object);
    const double reach = def.view_range.value_or(0);
    // Cleared first, so a player who went away or out of range is let go. The new choice then
    // stands until the next think, and bite uses it on the steps between.
    c.target = {};
    if (def.type == "monster" && reach > 0 && damage_on())
        c.target = nearest_player(pos, reach, [](platform::ObjectHandle) { return true; });
    else if (def.follow && reach > 0)
        c.target = nearest_player(pos, reach, [&](platform::ObjectHandle player) {
            return platform::stack_name(platform::wielded_stack(player)) == *def.follow;
        });
    if (c.target) {
        const platform::Position to = platform::object_position(c.target);
        const bool chasing = def.type == "monster";
        // Height is left out, so a creature directly below its target waits there and does not
        // keep turning on the spot.
        if (horizontal_distance(to, pos) <= follow_stop) {
            walk(self.object, platform::object_yaw(self.object), 0);
            set_frames(self.object, def, false, false);
            return;
        }
        const double speed = chasing ? def.run_velocity.value_or(def.walk_velocity) : def.walk_velocity;
        walk(self.object, std::atan2(to.z - pos.z, to.x - pos.x), speed);
        set_frames(self.object, def, true, chasing);
        return;
    }
    // Without a target it is an even draw each time: stand still, or set off in a new random
    // direction.
    if (platform::random_int(0, 1) == 0) {
        walk(self.object, platform::object_yaw(self.object), 0);
        set_frames(self.object, def, false, false);
    } else {
        walk(self.object, platform::random_fraction() * 2 * M_PI, def.walk_velocity);
        set_frames(self.object, def, true, false);
    }
    // Reached only while wandering, since both target cases return above. One in 30 thinks comes
    // to about twice a minute.
    if (def.sound_random && platform::random_int(1, 30) == 1) {
        platform::SoundPlayParams sound;
        sound.object = self.object;
        platform::play_sound(*def.sound_random, sound);
    }
}

void suffer(platform::EntityInstance& self, const CreatureDef& def) {
    const platform::Position pos = platform::object_position(self.object);
    const platform::NodeRecord node = platform::read_node(pos);
    int points = 0;
    // The sources add up and go to hurt in a single call, so a creature that dies of several at
    // once drops its items only once.
    if (def.water_damage && platform::item_group_rating(node.name, "water")) points += def.water_damage;
    if (def.lava_damage && platform::item_group_rating(node.name, "lava")) points += def.lava_damage;
    if (def.light_damage) {
        const auto light = platform::node_light(pos);
        // A position without a light reading does no harm.
        if (light && *light >= bright_light) points += def.light_damage;
    }
    hurt(self, def, points);
}

void bite(Creature& c, const CreatureDef& def, const platform::Position& pos) {
    // The timer keeps running while no bite lands, so a monster that has just caught up bites at
    // once and then waits out the interval.
    if (def.type != "monster" || !def.damage || !c.target || c.attack_timer < attack_interval) return;
    // The target may date from up to a second ago, so the player is looked up again before the
    // position is used.
    if (!platform::find_player(platform::object_player_name(c.target))) return;
    if (platform::pos_distance(platform::object_position(c.target), pos) > attack_reach) return;
    c.attack_timer = 0;
    const int hp = platform::object_hp(c.target);
    if (hp > 0) platform::set_object_hp(c.target, std::max(0, hp - *def.damage));
}

// Counts the time without a player near; true when the creature has left the world.
bool left_unwatched(platform::EntityInstance& self, Creature& c, double waited) {
    if (c.tamed) return false;
    const platform::Position pos = platform::object_position(self.object);
    for (const platform::ObjectHandle player : platform::connected_players())
        if (platform::pos_distance(platform::object_position(player), pos) <= presence_radius) {
            c.alone_time = 0;
            return false;
        }
    // Adds the time that really passed since the last think, which can be more than a second on a
    // slow server.
    c.alone_time += waited;
    const double limit = creature_leave_time();
    // A limit of 0 or less turns leaving off.
    if (limit <= 0 || c.alone_time < limit) return false;
    platform::remove_object(self.object);
    return true;
}

void step(platform::EntityInstance& self, double dtime) {
    Creature* c = creature_of(self);
    const CreatureDef* def = def_of(self.name);
    if (!c || !def) return;
    c->think_timer += dtime;
    c->env_timer += dtime;
    c->attack_timer += dtime;
    if (c->env_timer >= env_interval) {
        c->env_timer = 0;
        suffer(self, *def);
        // suffer may have killed the creature and removed its object, so nothing below may run
        // without this check.
        if (!platform::entity_record(self.object)) return;
    }
    if (c->think_timer >= think_interval) {
        // Taken before the reset, because left_unwatched counts this time.
        const double waited = c->think_timer;
        c->think_timer = 0;
        if (left_unwatched(self, *c, waited)) return;
        think(self, *c, *def);
    }
    const platform::Position pos = platform::object_position(self.object);
    bite(*c, *def, pos);
    // Blocked while walking: hop.
    const platform::Vector v = platform::object_velocity(self.object);
    // No vertical speed means it stands on something, which keeps it from hopping again in
    // mid-air.
    if (v.y == 0 && std::hypot(v.x, v.z) > 0) {
        const double yaw = platform::object_yaw(self.object);
        // Looks 0.6 ahead and half a node up: facing along x from (3, 8.5, 4), it tests the node
        // at (3.6, 9, 4).
        const platform::Position ahead = pos + platform::Vector{std::cos(yaw) * 0.6, 0.5, std::sin(yaw) * 0.6};
        const platform::NodeDef* in_way = platform::lookup_node_def(platform::read_node(ahead).name);
        if (in_way && in_way->walkable) platform::set_object_velocity(self.object, {v.x, jump_speed, v.z});
    }
}

// Saved text: "hp tamed naked food milked".
std::string saved_text(platform::EntityInstance& self) {
    const Creature* c = creature_of(self);
    if (!c) return "";
    std::ostringstream out;
    // A tamed creature with 8 health and 3 food gives "8 1 0 3 0". activate reads the fields in
    // this same order, so both must change together.
    out << platform::object_hp(self.object) << ' ' << c->tamed << ' ' << c->naked << ' ' << c->food << ' ' << c->milked;
    return out.str();
}

void activate(platform::EntityInstance& self, const std::string& text, const CreatureDef& def,
              std::int64_t stored_seconds) {
    Creature* c = creature_of(self);
    if (!c) return;
    platform::set_object_armor(self.object, platform::GroupRatings{{"fleshy", def.armor}});
    platform::set_object_acceleration(self.object, {0, -gravity, 0});
    platform::set_object_yaw(self.object, platform::random_fraction() * 2 * M_PI);
    int hp = def.hp_max;
    std::istringstream in(text);
    int stored_hp = 0, tamed = 0, naked = 0, food = 0, milked = 0;
    // All five numbers must parse and the health must be above 0; otherwise the creature starts
    // fresh with full health and default flags.
    if (in >> stored_hp >> tamed >> naked >> food >> milked && stored_hp > 0) {
        // Caps the health in case the kind's maximum is now lower than when the text was saved.
        hp = std::min(stored_hp, def.hp_max);
        c->tamed = tamed != 0;
        c->naked = naked != 0;
        c->food = std::clamp(food, 0, 7);
        c->milked = milked != 0;
    }
    platform::set_object_hp(self.object, hp);
    set_frames(self.object, def, false, false);
    // Time spent in storage counts as time without a player, and left_unwatched goes on adding to
    // it.
    c->alone_time = double(std::max<std::int64_t>(0, stored_seconds));
    const double limit = creature_leave_time();
    // Comes last because it needs the tamed flag from the text and because the object may be gone
    // afterwards.
    if (!c->tamed && limit > 0 && c->alone_time >= limit) platform::remove_object(self.object);
}

}  // namespace

// Null when the entity's own data does not hold a Creature. The pointer leads into the entity and
// must not outlive it.
Creature* creature_of(platform::EntityInstance& instance) { return std::any_cast<Creature>(&instance.own); }

double creature_leave_time() {
    return platform::read_setting_number("creature_leave_time").value_or(default_leave_time);
}

void give_or_drop(platform::ObjectHandle player, const std::string& item, const platform::Position& at) {
    const auto inv = platform::player_inventory(player);
    // What does not fit falls at the given place: with room for 2 of 3 items, 1 drops. Without an
    // inventory the whole stack drops.
    platform::StackValue left = platform::make_stack(item);
    if (inv) left = platform::add_to_list(*inv, "main", left);
    if (!left.empty()) platform::spawn_dropped_item(at, left);
}

bool spawn_allowed(const SpawnRule& rule, const std::string& ground, int light, double height, int nearby) {
    if (std::find(rule.grounds.begin(), rule.grounds.end(), ground) == rule.grounds.end()) return false;
    // Light and height limits are inclusive, the crowd limit is not: with a limit of 3, two nearby
    // allow another and three do not.
    return light >= rule.light_min && light <= rule.light_max && height <= rule.height_max && nearby < rule.crowd_limit;
}

bool try_spawn(const std::string& kind, const platform::Position& ground) {
    const auto& spawns = wildkin().spawns;
    const auto rule = spawns.find(kind);
    const CreatureDef* def = def_of(kind);
    // A spawn rule without a registered creature, or the reverse, simply brings up nothing.
    if (rule == spawns.end() || !def) return false;
    const platform::Position at = ground + platform::Vector{0, 1, 0};
    // Creatures come up on a patch of their ground, out of sight of players.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            const platform::NodeName around =
                platform::read_node(ground + platform::Vector{double(dx), 0, double(dz)}).name;
            const auto& grounds = rule->second.grounds;
            // All nine nodes of the patch must be listed grounds, but they may be different ones.
            if (std::find(grounds.begin(), grounds.end(), around) == grounds.end()) return false;
        }
    for (const platform::ObjectHandle player : platform::connected_players())
        if (platform::pos_distance(platform::object_position(player), at) < player_clearance) return false;
    // A box that reaches up to 1.0 needs two cells of air, one that ends at 0.4 needs one.
    const int cells = def->collisionbox.y2 > 0.5 ? 2 : 1;
    for (int i = 0; i < cells; ++i)
        if (platform::read_node(at + platform::Vector{0, double(i), 0}).name != "air") return false;
    const auto light = platform::node_light(at);
    if (!light) return false;
    int nearby = 0;
    for (const platform::ObjectHandle object : platform::objects_in_radius(at, crowd_radius)) {
        const platform::EntityInstance* record = platform::entity_record(object);
        // Only creatures of the same kind count towards the crowd; objects without an entity
        // record are passed over.
        if (record && record->name == kind) ++nearby;
    }
    if (!spawn_allowed(rule->second, platform::read_node(ground).name, *light, at.y, nearby)) return false;
    return static_cast<bool>(platform::spawn_entity(at + platform::Vector{0, 0.01, 0}, kind));
}

void api() { wildkin(); }

}  // namespace wildkin_files

// The type's properties are copied out of def before it is moved into the table, so that move has
// to stay below them. The callbacks capture only the name, and registering a name again replaces
// the definition they find.
void WildkinTable::creature_register(const std::string& name, CreatureDef def) {
    platform::EntityType type;
    type.initial_properties.physical = true;
    type.initial_properties.collision_box = def.collisionbox;
    type.initial_properties.visual = def.visual;
    type.initial_properties.mesh = def.mesh;
    type.initial_properties.textures = def.textures;
    type.initial_properties.step_height = 1.1;
    // Gives new entities the record that creature_of finds; without it step and activate would
    // return without doing anything.
    type.own_defaults = Creature{};
    type.on_activate = [name](platform::EntityInstance& self, const std::string& text, std::int64_t stored_seconds) {
        if (const CreatureDef* d = wildkin_files::def_of(name)) wildkin_files::activate(self, text, *d, stored_seconds);
    };
    type.on_step = wildkin_files::step;
    type.on_punch = [name](platform::EntityInstance& self, platform::ObjectHandle, double since_last_punch,
                           const platform::ToolCaps& caps, const platform::Vector& dir) {
        const CreatureDef* d = wildkin_files::def_of(name);
        if (!d) return;
        const platform::Vector v = platform::object_velocity(self.object);
        // The push comes before the damage because hurt may remove the object. The upward speed is
        // at least 2, so a creature falling at -3 is thrown up at 2.
        platform::set_object_velocity(self.object, {dir.x * 2, std::max(v.y, 2.0), dir.z * 2});
        wildkin_files::hurt(self, *d, wildkin_files::punch_points(caps, d->armor, since_last_punch));
    };
    type.on_right_click = [name](platform::EntityInstance& self, platform::ObjectHandle clicker) {
        const CreatureDef* d = wildkin_files::def_of(name);
        if (d && d->on_rightclick) d->on_rightclick(self, clicker);
    };
    type.get_saved_text = wildkin_files::saved_text;
    // Stored before the type is defined, so the callbacks find the definition from the start.
    kinds[name] = std::move(def);
    platform::define_entity_type(name, std::move(type));
}

// The maximum light comes before the minimum, in the same order as the fields filled below. Each
// call adds another periodic action, while the table keeps one rule per name.
void WildkinTable::creature_spawn_register(const std::string& name, std::vector<std::string> grounds,
                                           int spawn_light_max, int spawn_light_min, int spawn_chance,
                                           int spawn_crowd_limit, int spawn_height_max) {
    // Copies the grounds here, because the action takes the original list by move just below.
    spawns[name] =
        SpawnRule{grounds, spawn_light_max, spawn_light_min, spawn_chance, spawn_crowd_limit, spawn_height_max};
    platform::PeriodicNodeAction action;
    action.node_names = std::move(grounds);
    action.neighbors = {"air"};
    action.interval = wildkin_files::spawn_interval;
    // A chance of 0 or less is raised to 1.
    action.chance = std::max(1, spawn_chance);
    action.action = [name](const platform::Position& pos, const platform::NodeRecord&, int, int) {
        wildkin_files::try_spawn(name, pos);
    };
    platform::add_periodic_node_action(std::move(action));
}

}  // namespace mods
