// The footprint pass: on some server steps, each player who moved since the last pass leaves
// a footprint in the ground under them, or in the snow, water or wheat their feet are in.
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "mods/trail/params.hpp"
#include "mods/trail/trail.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::trail_files {

namespace {

using namespace trail_params;
using platform::Position;

// Keeps, by player name, where each player stood at the last pass, so that a pass can tell who has
// moved. A server step runs footprint_pass, which draws lots and hands players to step_player;
// that one reads the nodes around the feet, compares positions and lets the first matching rule
// write the footprint. Joining seeds the stored position and leaving erases it.
struct Walkers {
    std::map<std::string, Position> player_pos_previous;
    std::map<std::string, Position> player_pos;
};
Walkers& walkers() { return platform::module_state<Walkers>(); }

// The names the rules compare stand for what their aliases resolve to.
struct Names {
    std::string snow = platform::resolve_alias("snow:snow");
    std::string snow_block = platform::resolve_alias("snow:snow_block");
    std::string ice = platform::resolve_alias("snow:ice");
};

bool chance(double p) { return platform::random_fraction() <= p; }

void step_player(platform::ObjectHandle player, const Names& names) {
    const std::string name = platform::object_player_name(player);
    const Position pos = platform::object_position(player);
    const double X = std::floor(pos.x + 0.5), Z = std::floor(pos.z + 0.5);
    const Position current{X, std::floor(pos.y + 0.2), Z};
    // The cells are read and written at slightly different heights. At y 8.5 the ground pair gives
    // 8 and 8 and the snow pair 9 and 9. On a low layer, at y 8.65, p_ground rises to 9 and so
    // reads the layer itself, while p_groundpl stays at 8 below it.
    const Position p_ground{X, std::floor(pos.y + 0.4), Z}, p_groundpl{X, std::floor(pos.y - 0.5), Z};
    const Position p_snow{X, std::floor(pos.y + 1.2), Z}, p_snowpl{X, std::floor(pos.y + 0.5), Z};
    walkers().player_pos[name] = current;
    const platform::NodeName n_ground = platform::read_node(p_ground).name;
    const platform::NodeName n_snow = platform::read_node(p_snow).name;
    const platform::NodeName n_snowpl = platform::read_node(p_snowpl).name;

    const auto previous = walkers().player_pos_previous.find(name);
    if (previous == walkers().player_pos_previous.end()) return;
    const Position& was = previous->second;
    // A drop counts as a move but a rise alone does not, so a jump on the spot marks the ground on
    // landing, not on take-off.
    const bool moved = current.x != was.x || current.y < was.y || current.z != was.z;
    if (moved) {
        if (n_ground == "default:dirt_with_grass") {
            platform::write_node(p_groundpl, {"trail:dirt_with_grass_walked"});
        } else if (n_ground == "trail:dirt_with_grass_walked") {
            if (chance(TRACHA)) platform::write_node(p_groundpl, {"trail:trail"});
        } else if (n_ground == "default:dirt") {
            platform::write_node(p_groundpl, {"trail:dirt_walked"});
        } else if (n_ground == "default:sand") {
            platform::write_node(p_groundpl, {"trail:sand_walked"});
        } else if (n_ground == "default:desert_sand") {
            platform::write_node(p_groundpl, {"trail:desert_sand_walked"});
        } else if (n_snowpl == "default:water_source") {
            platform::write_node(p_snowpl, {"trail:water_source_swam"});
        } else if (n_snow == "farming:wheat_5" || n_snow == "farming:wheat_6" || n_snow == "farming:wheat_7" ||
                   n_snow == "farming:wheat_8") {
            // The random 0 or 1 goes into param2, which this node uses as its facing, so flattened
            // wheat lies in one of two directions.
            platform::write_node(p_snowpl,
                                 {"trail:wheat_walked", 0, static_cast<std::uint8_t>(platform::random_int(0, 1))});
        } else if (n_snow == names.snow) {
            platform::write_node(p_snowpl, {"trail:snow_walked"});
        } else if (n_snow == "trail:snow_walked") {
            if (chance(ICECHA)) {
                // p_groundpl is exactly one below p_snowpl, so the ice replaces the node that
                // carried the layer, and the layer above it is dug afterwards.
                platform::write_node(p_groundpl, {names.ice});
                platform::dig_node_as_world(p_snowpl);
            }
        } else if (n_ground == names.snow_block) {
            platform::write_node(p_groundpl, {"trail:snow_block_walked"});
        } else if (n_ground == "trail:snow_block_walked") {
            if (chance(ICECHA)) platform::write_node(p_groundpl, {names.ice});
        }
    }
    // Stored even when nothing was written, so the next comparison is with the last pass that
    // handled this player, not with the last footprint.
    walkers().player_pos_previous[name] = current;
}

void footprint_pass(double) {
    // With 0.3 about three steps in ten run a pass. Only the end points of the time between passes
    // are compared, so a fast walker skips nodes.
    if (!(platform::random_fraction() < FUNCHA)) return;
    const Names names;
    for (const platform::ObjectHandle player : platform::connected_players())
        if (chance(FOOCHA)) step_player(player, names);
}

}  // namespace

void footprints() {
    platform::on_player_join([](platform::ObjectHandle player) {
        // This made-up position makes a newcomer's first pass count as a move almost anywhere;
        // without an entry step_player would return early each time.
        walkers().player_pos_previous[platform::object_player_name(player)] = {0, 0, 0};
    });
    platform::on_player_leave([](platform::ObjectHandle player) {
        walkers().player_pos_previous.erase(platform::object_player_name(player));
    });
    if (FOO) platform::on_server_step(footprint_pass);
}

}  // namespace mods::trail_files
