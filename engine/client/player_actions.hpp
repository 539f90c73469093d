#pragma once
// Simulated players: every action a network client could trigger, by player name. The console
// and the tests act through these. Each action answers with a result the console can print;
// a refused action changes nothing. Game callbacks run inside Server::guarded: an exception
// stops that one action, is logged at level "error" with what was running, and the server
// goes on. The server must be the active one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"

namespace engine {

class Server;
struct PlayerRecord;

struct ActionResult {
    bool ok = true;
    std::string message;  // what happened, or why the action was refused when !ok

    static ActionResult done(std::string message) { return {true, std::move(message)}; }
    static ActionResult refused(std::string reason) { return {false, std::move(reason)}; }
};

// One inventory slot as a client names it. `location` is an InventoryLocation:
// "current_player", "current_name" (the node of the open form), "nodemeta:X,Y,Z" or
// "detached:NAME". Slots count from 1.
struct InventorySlotRef {
    std::string location;
    std::string list;
    int slot = 1;
};

// The one wording of a refusal where the map is not loaded: "the node at (X,Y,Z) is not
// loaded (emerge it first)".
std::string not_loaded_reason(const platform::Position& pos);

namespace actions {

// --- connecting
// A player new to this world (nothing stored) is created with the standard lists and the
// default privileges, put at the spawn point, then the new-player and the join hooks run; a
// known player is loaded from storage, then the join hooks run.
ActionResult join(Server& server, std::string_view name);
// The leave hooks, then the player is saved and goes offline.
ActionResult leave(Server& server, std::string_view name);
// A dead player comes back with full health (breath stays as it was); the respawn hooks run,
// and unless one of them answered true the player is put at the spawn point.
ActionResult respawn(Server& server, std::string_view name);

// --- body
ActionResult move_to(Server& server, std::string_view name, const platform::Position& feet);
// Turns the view from the player's eyes toward the point.
ActionResult look_at(Server& server, std::string_view name, const platform::Position& point);
ActionResult set_keys(Server& server, std::string_view name, const platform::ControlState& keys);
// The slot of "main" held, 1..8.
ActionResult wield(Server& server, std::string_view name, int slot);

// --- pointing at nodes; `face` is a unit step along one axis, from the node to `above`
// The dig as a client sends it once the dig time has passed: the node type's on_dig, or the
// standard dig with the wielded tool.
ActionResult dig(Server& server, std::string_view name, const platform::Position& pos);
// The node type's on_punch, then the on_node_punched handlers.
ActionResult punch(Server& server, std::string_view name, const platform::Position& pos);
// The place button. A node whose type has no on_right_click and whose metadata holds a form
// opens that form (unless sneak is held); otherwise the wielded item's on_place, or the
// standard placing. The stack given back replaces the wielded one.
ActionResult place(Server& server, std::string_view name, const platform::Position& under,
                   const platform::Vector& face);
// The dig button with the wielded item's on_use, at a node face or at nothing. Without an
// on_use, a pointed node is punched.
ActionResult use(Server& server, std::string_view name);
ActionResult use(Server& server, std::string_view name, const platform::Position& under, const platform::Vector& face);

// --- pointing at objects
// The dig button with the wielded item's on_use, pointing at a player or entity; without an
// on_use nothing happens.
ActionResult use_at_object(Server& server, std::string_view name, std::uint32_t object_id);
// The place button on an object: an entity's on_right_click.
ActionResult click(Server& server, std::string_view name, std::uint32_t object_id);
// A full-strength punch with the wielded tool's capabilities, or the hand's.
ActionResult hit(Server& server, std::string_view name, std::uint32_t object_id);

// --- forms
// Submits the open form: the current text of its fields, overlaid by `fields`. A node's form
// goes to the node type's on_form_submit, any other to the on_form_fields chain under its
// name. With "quit" among the fields the form closes first.
ActionResult submit_form(Server& server, std::string_view name, const platform::FormFields& fields);
// Closes the open form: one submission with its fields' current text (as last submitted, else
// the default) and "quit" = "true".
ActionResult close_form(Server& server, std::string_view name);
// Opens the player's inventory page as the form on the screen (form name "").
ActionResult open_inventory(Server& server, std::string_view name);

// --- inventory
// Moves items as a client's drag does, through the allow_ and on_ callbacks of node and
// detached inventories. Without a count the whole stack moves. Taking from "craftpreview"
// crafts once into the target slot.
ActionResult move_items(Server& server, std::string_view name, const InventorySlotRef& from, const InventorySlotRef& to,
                        std::optional<int> count = {});
// Replaces the craft grid: up to three rows of up to three ItemStrings ("" or "-" empty).
ActionResult fill_grid(Server& server, std::string_view name, const std::vector<std::vector<std::string>>& rows);
// Takes the craft result `count` times into "main": the grid keeps what the recipe leaves.
ActionResult craft(Server& server, std::string_view name, int count = 1);

// --- chat
ActionResult chat(Server& server, std::string_view name, std::string_view line);

}  // namespace actions

// Keeps "craftpreview" at the craft result of the "craft" grid (method normal, width 3).
void refresh_craft_preview(Server& server, PlayerRecord& player);
// refresh_craft_preview for the player of that name after its lists changed; a change made while
// a refresh runs starts no other. The server installs it as Server::player_lists_changed.
void craft_preview_follows_lists(Server& server, std::string_view player_name);

}  // namespace engine
