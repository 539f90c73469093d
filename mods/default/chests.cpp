// The chest, open to everybody, and the locked chest, usable only by the player who placed it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/devices.hpp"
#include "mods/default/nodes.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"

namespace mods {

namespace {

// The 8 by 4 grid that both chest forms draw for "main" shows exactly these 32 slots.
constexpr int chest_slots = 32;

// "x,y,z" as plain numbers: the position's text without its brackets.
std::string bare_coordinates(const platform::Position& pos) {
    const std::string text = platform::position_text(pos);
    // The length check keeps size() - 2 from wrapping round on a text too short to have two
    // brackets. "(1,2,3)" becomes "1,2,3".
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : text;
}

}  // namespace

platform::FormText DefaultTable::get_locked_chest_form(const platform::Position& pos) const {
    return "size[8,9]list[nodemeta:" + bare_coordinates(pos) + ";main;0,0;8,4;]list[current_player;main;0,5;8,4;]";
}

namespace default_nodes {

namespace {

using platform::ObjectHandle;
using platform::Position;
using platform::StackValue;

std::string player_name(ObjectHandle player) { return platform::object_player_name(player); }

void log_action(ObjectHandle player, std::string_view what, const Position& pos) {
    platform::write_log("action",
                        player_name(player) + " " + std::string(what) + " at " + platform::position_text(pos));
}

// Both chests ask this before they let themselves be dug, so a chest that still holds items stays
// in place along with its contents.
bool main_is_empty(const Position& pos) {
    return platform::list_is_empty(platform::meta_inventory(platform::node_meta(pos)), "main");
}

// Only a named player who is the recorded owner; a chest nobody placed ("" owner) has none.
bool has_locked_chest_privilege(const platform::NodeMeta& meta, ObjectHandle player) {
    const std::string owner = platform::get_text(meta, "owner");
    // Without the empty test, a player whose name reads as "" would match a chest that has no
    // owner.
    return !owner.empty() && player_name(player) == owner;
}

// Holds what the two chests have in common. They differ in the description and in the last of the
// six face textures, the front; each caller adds its own callbacks before registering the
// definition.
platform::NodeDef chest_base(const char* description, const char* front) {
    platform::NodeDef def;
    def.description = description;
    def.face_textures = {"default_chest_top.png",  "default_chest_top.png",  "default_chest_side.png",
                         "default_chest_side.png", "default_chest_side.png", front};
    def.param2_mode = "facedir";
    def.legacy_simple_facing = true;
    def.ground_content = false;
    def.groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}};
    def.sounds = default_().node_sound_wood_defaults();
    return def;
}

void define_chest() {
    auto def = chest_base("Chest", "default_chest_front.png");
    def.on_created = [](const Position& pos) {
        const auto meta = platform::node_meta(pos);
        // The form is taken from the shared table when the chest is created and written to its
        // metadata, so a later change to chest_form does not reach chests that already exist.
        platform::set_text(meta, "form", default_().chest_form);
        platform::set_text(meta, "info_text", "Chest");
        platform::set_list_size(platform::meta_inventory(meta), "main", chest_slots);
    };
    def.allow_dig = [](const Position& pos, ObjectHandle) { return main_is_empty(pos); };
    // The three inventory callbacks only log. The plain chest sets no allow_inventory callback,
    // which is what leaves it open to everybody.
    def.on_inventory_move = [](const Position& pos, const platform::InventoryMove&, ObjectHandle player) {
        log_action(player, "moves stuff in chest", pos);
    };
    def.on_inventory_put = [](const Position& pos, const std::string&, int, const StackValue&, ObjectHandle player) {
        log_action(player, "moves stuff to chest", pos);
    };
    def.on_inventory_take = [](const Position& pos, const std::string&, int, const StackValue&, ObjectHandle player) {
        log_action(player, "takes stuff from chest", pos);
    };
    platform::define_node("default:chest", std::move(def));
}

// The count asked for when the player owns the chest; otherwise the refusal is logged and 0.
int owner_allowance(const Position& pos, ObjectHandle player, int count) {
    const auto meta = platform::node_meta(pos);
    if (has_locked_chest_privilege(meta, player)) return count;
    platform::write_log("action", player_name(player) + " tried to access a locked chest belonging to " +
                                      platform::get_text(meta, "owner") + " at " + platform::position_text(pos));
    return 0;
}

void define_locked_chest() {
    auto def = chest_base("Locked Chest", "default_chest_lock.png");
    def.on_created = [](const Position& pos) {
        const auto meta = platform::node_meta(pos);
        // No form is stored in the metadata as the plain chest does. This chest's form is sent by
        // on_right_click, after the owner check.
        platform::set_text(meta, "info_text", "Locked Chest");
        // The owner stays empty until on_placed runs, so a chest created without being placed by a
        // player admits nobody.
        platform::set_text(meta, "owner", "");
        platform::set_list_size(platform::meta_inventory(meta), "main", chest_slots);
    };
    def.on_placed = [](const Position& pos, ObjectHandle placer, const StackValue&, const platform::PointedTarget&) {
        const auto meta = platform::node_meta(pos);
        platform::set_text(meta, "owner", player_name(placer));
        // The owner must be stored before this line, because the text reads it back from the
        // metadata.
        platform::set_text(meta, "info_text", "Locked Chest (owned by " + platform::get_text(meta, "owner") + ")");
        return false;
    };
    def.allow_dig = [](const Position& pos, ObjectHandle digger) {
        // Both conditions must hold, so even the owner has to empty the chest before digging it. A
        // refusal here is not logged, unlike a refused transfer.
        return main_is_empty(pos) && has_locked_chest_privilege(platform::node_meta(pos), digger);
    };
    // Moving, putting and taking each go through owner_allowance, so ownership is checked again on
    // every transfer and does not depend on the check made when the form was opened.
    def.allow_inventory_move = [](const Position& pos, const platform::InventoryMove& move, ObjectHandle player) {
        return owner_allowance(pos, player, move.count);
    };
    def.allow_inventory_put = [](const Position& pos, const std::string&, int, const StackValue& stack,
                                 ObjectHandle player) { return owner_allowance(pos, player, stack.count); };
    def.allow_inventory_take = [](const Position& pos, const std::string&, int, const StackValue& stack,
                                  ObjectHandle player) { return owner_allowance(pos, player, stack.count); };
    def.on_inventory_move = [](const Position& pos, const platform::InventoryMove&, ObjectHandle player) {
        log_action(player, "moves stuff in locked chest", pos);
    };
    def.on_inventory_put = [](const Position& pos, const std::string&, int, const StackValue&, ObjectHandle player) {
        log_action(player, "moves stuff to locked chest", pos);
    };
    def.on_inventory_take = [](const Position& pos, const std::string&, int, const StackValue&, ObjectHandle player) {
        log_action(player, "takes stuff from locked chest", pos);
    };
    def.on_right_click = [](const Position& pos, const platform::NodeRecord&, ObjectHandle clicker,
                            const StackValue&) -> std::optional<StackValue> {
        // Another player's click shows no form and writes no log line; the return value is the
        // same either way.
        if (has_locked_chest_privilege(platform::node_meta(pos), clicker))
            platform::show_form(player_name(clicker), "default:chest_locked", default_().get_locked_chest_form(pos));
        return std::nullopt;
    };
    platform::define_node("default:chest_locked", std::move(def));
}

}  // namespace

// The order of the two does not matter, since neither definition refers to the other. Each builds
// its own copy of the common part, so a change made to one leaves the other alone.
void register_chests() {
    define_chest();
    define_locked_chest();
}

}  // namespace default_nodes

}  // namespace mods
