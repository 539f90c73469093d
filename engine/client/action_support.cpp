/*
 * Finds the player who acts, runs the game's part of an action under the server's guard, and
 * decides which nodes and objects that player can reach and point at. The checks that take a
 * refusal fill it only when they fail, next to a null or false return, so callers can pass it on
 * as their answer. pointed_node chains the node checks and hands the node out only after the last
 * one passes. Reach and pointing at liquids depend on the wielded item, which is read anew at each
 * call, so an answer holds only while the player keeps holding the same thing.
 */
#include "engine/client/action_support.hpp"

#include <cmath>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/node_access.hpp"
#include "engine/objects/object_access.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/util/position_text.hpp"
#include "engine/util/serialized_table.hpp"
#include "platform/voxel_world.hpp"

namespace engine {

PlayerRecord* online_actor(Server& server, std::string_view name, ActionResult& refusal) {
    PlayerRecord* player = server.objects().player_by_name(name);
    // A record can be found for a player who is offline, so both tests are needed; an unknown name
    // and an offline player get the same refusal.
    if (player && player->online) return player;
    refusal = ActionResult::refused("player " + std::string(name) + " is not online");
    return nullptr;
}

PlayerRecord* living_actor(Server& server, std::string_view name, ActionResult& refusal) {
    PlayerRecord* player = online_actor(server, name, refusal);
    // A null player passes straight through, keeping the refusal that online_actor has already
    // set.
    if (!player || !player->dead) return player;
    refusal = ActionResult::refused("player " + player->name + " is dead");
    return nullptr;
}

ActionResult guarded_action(Server& server, const std::string& what, const std::function<ActionResult()>& body) {
    ActionResult result;
    // The scope needs a name: an unnamed temporary would end on this line, while this one lasts
    // until the function returns and so covers the whole body.
    const Map::PlayerActionScope by_a_player(server.map());
    // The body's result counts only if it ran to its end. After a failure the refusal below
    // replaces it, though changes the body had already made are not undone here.
    if (server.guarded(what.c_str(), [&] { result = body(); })) return result;
    return ActionResult::refused(what + " stopped: a game callback failed");
}

// The result is a reference in either case, so callers can read the definition without a null
// test.
const platform::NodeDef& node_def_of(Server& server, std::string_view node_name) {
    const platform::NodeDef* def = server.registry().node(node_name);
    return def ? *def : server.registry().unknown_node_def();
}

namespace {

// A selection made only of points and lines (or of no box at all) offers nothing a pointer can
// hit, as a client's pointing ray finds.
bool selects_nothing(const platform::NodeDef& def) {
    // A missing selection box, or one of another kind, counts as something that can be hit. A
    // fixed box with an empty list skips the loop and selects nothing.
    if (!def.selection_box || def.selection_box->kind != "fixed") return false;
    for (const platform::Box& box : def.selection_box->fixed) {
        // Counts the axes along which the box has any size. A flat 1 by 1 by 0 plate has two and
        // can be hit; a line has one and a point none.
        const int extents = (box.x1 != box.x2) + (box.y1 != box.y2) + (box.z1 != box.z2);
        if (extents >= 2) return false;
    }
    return true;
}

}  // namespace

// Liquids are pointed at only with an item that points at liquids, whether or not their type
// is pointable otherwise. Nothing is pointed at through an empty selection box.
bool can_point_at(Server& server, const PlayerRecord& player, const platform::NodeDef& def) {
    // This comes first so that it holds for liquids as well, whatever the player wields.
    if (selects_nothing(def)) return false;
    if (def.liquid_kind == "none") return def.pointable;
    const platform::StackValue held = wielded_stack(server.objects(), player.handle);
    // An empty hand leaves item null, so it never points at liquids. Unlike reach_of, there is no
    // fallback item here.
    const platform::ItemDef* item = held.empty() ? nullptr : server.registry().item(held.name);
    return item && item->points_at_liquids;
}

namespace {

// For refusal texts only: 4.26 becomes 42.6, rounds to 43 and prints as 4.3. The comparisons use
// the unrounded values.
std::string one_decimal(double v) { return number_text(std::round(v * 10) / 10); }

}  // namespace

double reach_of(Server& server, const PlayerRecord& player) {
    // The far corner of a node up to 1.5 nodes wide (its box may reach past the cell) lies up to
    // sqrt(3) * 1.5 from the node's centre.
    constexpr double margin = 2.6;
    const platform::StackValue held = wielded_stack(server.objects(), player.handle);
    const platform::ItemDef* item = held.empty() ? nullptr : server.registry().item(held.name);
    // The fallback serves an empty hand and also a held name that the registry does not know. If
    // the fallback item is missing too, the default range of ItemDef applies.
    if (!item) item = server.registry().item("");
    return (item ? item->range : platform::ItemDef{}.range) + margin;
}

bool within_reach(Server& server, const PlayerRecord& player, const platform::Position& pos, ActionResult& refusal) {
    const platform::Position eyes = player.position + platform::Vector{0, player_eye_height, 0};
    const platform::Vector d = pos - eyes;
    const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const double reach = reach_of(server, player);
    // A distance equal to the reach still passes: an item range of 4 gives a reach of 6.6. A NaN
    // distance fails the comparison and is refused.
    if (distance <= reach) return true;
    refusal = ActionResult::refused("the node at " + where(pos) + " is out of reach of " + player.name + " (" +
                                    one_decimal(distance) + " away, reach " + one_decimal(reach) + ")");
    return false;
}

bool object_within_reach(Server& server, const PlayerRecord& player, platform::ObjectHandle object,
                         ActionResult& refusal) {
    const platform::Position eyes = player.position + platform::Vector{0, player_eye_height, 0};
    const platform::Vector d = object_position(server.objects(), object) - eyes;
    const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Objects get the same margin as nodes, since both use reach_of.
    const double reach = reach_of(server, player);
    if (distance <= reach) return true;
    refusal = ActionResult::refused("object " + std::to_string(object.id) + " is out of reach of " + player.name +
                                    " (" + one_decimal(distance) + " away, reach " + one_decimal(reach) + ")");
    return false;
}

bool pointed_node(Server& server, const PlayerRecord& player, const platform::Position& pos, platform::NodeRecord& node,
                  ActionResult& refusal) {
    // The node is read first because the pointing test needs its name. A place that is not loaded
    // is refused, not loaded on demand, and a node named "ignore" is treated the same way.
    const auto found = read_node_if_loaded(server, pos);
    if (!found || found->name == "ignore") {
        refusal = ActionResult::refused(not_loaded_reason(pos));
        return false;
    }
    if (!within_reach(server, player, pos, refusal)) return false;
    if (!can_point_at(server, player, node_def_of(server, found->name))) {
        refusal = ActionResult::refused(found->name + " at " + where(pos) + " cannot be pointed at");
        return false;
    }
    // Assigned only now, so after a refusal the caller's node still holds its old value.
    node = *found;
    return true;
}

bool is_face_step(const platform::Vector& face) {
    const double size = std::abs(face.x) + std::abs(face.y) + std::abs(face.z);
    const auto unit_or_zero = [](double v) { return v == 0 || v == 1 || v == -1; };
    // The sum alone would let (0.5,0.5,0) through, so each component must also be 0, 1 or -1.
    // (0,-1,0) passes, while (0,0,0) sums to 0 and (1,1,0) to 2, and both fail.
    return size == 1 && unit_or_zero(face.x) && unit_or_zero(face.y) && unit_or_zero(face.z);
}

std::string where(const platform::Position& pos) { return position_text(pos); }

std::string not_loaded_reason(const platform::Position& pos) {
    return "the node at " + where(pos) + " is not loaded (emerge it first)";
}

}  // namespace engine
