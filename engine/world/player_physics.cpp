// Each step, for every online player: movement (unless dead or attached), node damage, breath,
// and the death hooks once when the player's health has reached 0.
#include "engine/world/player_physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/world/attachments.hpp"
#include "engine/world/collision.hpp"
#include "engine/world/node_shapes.hpp"
#include "engine/world/movement_settings.hpp"
#include "engine/world/world_step.hpp"

namespace engine {

namespace {

// What the simulation keeps of each player between steps.
struct PlayerPhysics {
    // The three timers hold time not yet paid out as a tick. Losing and regaining breath share
    // breath_timer, so time gathered under one counts towards the other.
    double node_damage_timer = 0;
    double breath_timer = 0;
    double drowning_timer = 0;
    // Set by the last move and read by the next one to decide whether a jump may start.
    bool on_ground = false;
};

struct PlayerPhysicsTable {
    std::unordered_map<std::uint32_t, PlayerPhysics> players;
};

// The nodes around a player's body.
struct Surroundings {
    const platform::NodeDef* feet;
    const platform::NodeDef* body;
    const platform::NodeDef* head;
};

const platform::NodeDef& node_at(Server& server, const platform::Position& pos) {
    return server.registry().node_def(server.map().content_at(to_node_pos(pos)));
}

Surroundings surroundings(Server& server, const platform::Position& feet) {
    return {&node_at(server, feet), &node_at(server, feet + platform::Vector{0, body_height, 0}),
            &node_at(server, feet + platform::Vector{0, head_height, 0})};
}

bool is_liquid(const platform::NodeDef& def) { return def.liquid_kind != "none"; }

// How much the liquid around the body keeps of walking and swimming speed: 2 / (1 + viscosity),
// at most 1 (water, viscosity 1, keeps it all; lava, 7, a quarter).
double liquid_drag(const Surroundings& around) {
    // The thicker of the two liquids counts, and the head node has no say. Viscosity 3 gives 2 /
    // 4, half the speed; viscosity 0 gives 2, which the cap brings down to 1.
    int viscosity = 0;
    for (const platform::NodeDef* def : {around.feet, around.body})
        if (is_liquid(*def)) viscosity = std::max(viscosity, def->liquid_viscosity);
    return std::min(1.0, 2.0 / (1 + std::max(viscosity, 0)));
}

// Unit direction of the held walking keys; yaw 0 looks along +x and turns toward +z.
platform::Vector walk_direction(const platform::ControlState& keys, double yaw) {
    const platform::Vector ahead{std::cos(yaw), 0, std::sin(yaw)};
    const platform::Vector right{std::sin(yaw), 0, -std::cos(yaw)};
    platform::Vector dir;
    if (keys.up) dir = dir + ahead;
    if (keys.down) dir = dir - ahead;
    if (keys.right) dir = dir + right;
    if (keys.left) dir = dir - right;
    // Scaling to length 1 keeps diagonals from being faster: up and right at yaw 0 add to (1, 0,
    // -1), length 1.414, and become (0.707, 0, -0.707). Opposite keys cancel to nearly nothing,
    // which must not be divided by.
    const double length = std::hypot(dir.x, dir.z);
    return length > 1e-9 ? dir * (1 / length) : platform::Vector{};
}

void move(PlayerRecord& player, PlayerPhysics& state, const Surroundings& around, const SolidNodes& nodes,
          double gravity, double dtime) {
    const platform::ControlState& keys = player.controls;
    const platform::PhysicsMultipliers& physics = player.physics;
    platform::Vector velocity = walk_direction(keys, player.look.yaw) * (walk_speed * physics.speed);
    // Only the vertical speed carries over from step to step; the horizontal part is rebuilt from
    // the keys each time, so a player stops as soon as they are released.
    velocity.y = player.velocity.y;
    const double fall = gravity * physics.gravity * dtime;
    if (around.feet->climbable || around.body->climbable) {
        // Climbing is tested before liquid and sets the speed outright without gravity, so a
        // player holding neither key hangs still.
        velocity.y = keys.jump ? climb_speed : keys.sneak ? -climb_speed : 0;
    } else if (is_liquid(*around.feet) || is_liquid(*around.body)) {
        const double drag = liquid_drag(around);
        velocity.x *= drag;
        velocity.z *= drag;
        // A player falling in at -10 is slowed to -1 at once, while an upward speed wears off by
        // gravity. Swimming up in lava gives 2 * 0.25 = 0.5.
        velocity.y = keys.jump ? swim_speed * drag : std::max(velocity.y - fall, -sink_speed);
    } else {
        // A jump needs ground from the previous step, and gravity is taken off in the same step as
        // the jump.
        if (state.on_ground && keys.jump && physics.jump > 0) velocity.y = jump_speed * physics.jump;
        velocity.y -= fall;
    }
    // A collision box without volume could not stand on anything, so the standard body takes its
    // place.
    const platform::Box box =
        has_volume(player.properties.collision_box) ? player.properties.collision_box : player_box;
    const MoveResult moved = move_box(nodes, box, player.position, velocity, dtime, player.properties.step_height);
    player.position = moved.position;
    player.velocity = moved.velocity;
    state.on_ground = moved.on_ground;
}

// A sum of step lengths falls a little short of the whole interval it should reach.
constexpr double clock_tolerance = 1e-9;

// Runs `interval` ticks out of the accumulated time; answers how many passed.
int ticks(double& timer, double dtime, double interval) {
    // With interval 1, a step of 2.5 answers 2 and leaves 0.5 for the next call. Ten steps of 0.1
    // add up to just under 1 and still count, which can leave the timer a hair below 0. The
    // interval must be well above the tolerance, or the loop would not end.
    timer += dtime;
    int count = 0;
    while (timer >= interval - clock_tolerance) {
        timer -= interval;
        ++count;
    }
    return count;
}

void suffer(Objects& objects, PlayerRecord& player, PlayerPhysics& state, const Surroundings& around,
            bool damage_enabled, double dtime) {
    // The worse of the two nodes counts, not their sum: 4 at the feet and 2 at the body cost 4 a
    // second, so two ticks in one long step take 8.
    const int per_second = std::max(around.feet->damage_per_second, around.body->damage_per_second);
    if (per_second > 0 && damage_enabled) {
        const int hits = ticks(state.node_damage_timer, dtime, node_damage_interval);
        if (hits > 0) objects.set_player_hp(player, player.hp - hits * per_second);
    } else {
        // Leaving the node drops the part of a second gathered so far, so separate short touches
        // do not add up to a hit.
        state.node_damage_timer = 0;
    }
    // The caller passes living players only, so a death seen here comes from the node damage just
    // above, and breath is left alone.
    if (player.dead) return;

    if (around.head->drowning > 0) {
        if (player.breath > 0) {
            // Held at 0 while breath lasts, so the first drowning hit comes a full two seconds
            // after the last point is gone.
            state.drowning_timer = 0;
            const int lost = ticks(state.breath_timer, dtime, breath_loss_interval);
            player.breath = std::max(0, player.breath - lost);
        } else if (damage_enabled) {
            const int hits = ticks(state.drowning_timer, dtime, drowning_damage_interval);
            if (hits > 0) objects.set_player_hp(player, player.hp - hits);
        }
    } else {
        state.drowning_timer = 0;
        if (player.breath < platform::max_breath) {
            const int gained = ticks(state.breath_timer, dtime, breath_gain_interval);
            player.breath = std::min(platform::max_breath, player.breath + gained);
        } else {
            // At full breath the timer is emptied, so the next dive starts with a whole second
            // before the first loss.
            state.breath_timer = 0;
        }
    }
}

void report_death(Server& server, PlayerRecord& player, PlayerPhysics& state) {
    if (!player.dead) return;
    // Cleared on each step spent dead, so a new life starts without time left from the old one.
    state.node_damage_timer = state.breath_timer = state.drowning_timer = 0;
    if (player.death_reported) return;
    // Set before the handlers run, so the death counts as reported whatever they do to the player.
    player.death_reported = true;
    const auto& handlers = server.hooks().player_death;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        // The handler is copied and the size read again each round, because a handler may register
        // another and move the list's storage.
        const auto handler = handlers[i];
        const platform::ObjectHandle handle = player.handle;
        server.guarded("death handler", [&] { handler(handle); });
    }
}

}  // namespace

// All players move before any of them suffers, so damage and death handlers see everyone at this
// step's positions. Attached players skip the move but still take damage and lose breath.
void step_players(Server& server, double dtime) {
    Objects& objects = server.objects();
    auto& table = server.module_table<PlayerPhysicsTable>().players;
    const SolidNodes nodes(server.map(), node_shapes(server));
    const double gravity = movement_gravity(server);
    const bool damage_enabled = server.settings().get_bool("enable_damage").value_or(true);

    for (PlayerRecord* player : objects.online_players()) {
        PlayerPhysics& state = table[player->handle.id];
        if (!player->dead && !player->attachment.attached())
            move(*player, state, surroundings(server, player->position), nodes, gravity, dtime);
    }
    place_attached_objects(server);
    objects.positions_changed();  // before damage and death handlers search around players
    for (PlayerRecord* player : objects.online_players()) {
        PlayerPhysics& state = table[player->handle.id];
        // The surroundings are looked up again because the first pass may have moved the player
        // into other nodes.
        if (!player->dead)
            suffer(objects, *player, state, surroundings(server, player->position), damage_enabled, dtime);
        // Called for dead players too, which also catches a death that happened outside this step.
        report_death(server, *player, state);
    }
}

}  // namespace engine
