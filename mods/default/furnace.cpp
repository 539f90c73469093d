// The furnace: an idle and a burning node between which its periodic run swaps it, burning
// fuel from "fuel" to cook "src" into "dst".
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mods/default/default.hpp"
#include "mods/default/devices.hpp"
#include "mods/default/nodes.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

// Works on a copy of the idle form and swaps its flame image for a partly lit one. The percentage
// is the share of fuel already burnt, so the flame shows the rest: 29 gives "lowpart:71".
platform::FormText DefaultTable::get_furnace_active_form(const platform::Position&, int percent) const {
    static constexpr std::string_view idle_image = "image[2,2;1,1;default_furnace_fire_bg.png]";
    const std::string burning_image =
        "image[2,2;1,1;default_furnace_fire_bg.png^[lowpart:" + std::to_string(100 - percent) +
        ":default_furnace_fire_fg.png]";
    platform::FormText form = furnace_inactive_form;
    // The search needs idle_image to match the text in furnace_inactive_form character for
    // character. If it is not found, the idle form comes back unchanged.
    if (const auto at = form.find(idle_image); at != std::string::npos)
        form.replace(at, idle_image.size(), burning_image);
    return form;
}

namespace default_nodes {

namespace {

using platform::CraftQuery;
using platform::Inventory;
using platform::NodeMeta;
using platform::ObjectHandle;
using platform::Position;
using platform::StackValue;

// Registration, swapping and the periodic action all take the two names from here, so they cannot
// drift apart.
constexpr std::string_view idle_name = "default:furnace";
constexpr std::string_view burning_name = "default:furnace_active";

// Writes the node under another name, keeping param2 and metadata; nothing when it has it.
void swap_node_name(const Position& pos, std::string_view name) {
    platform::NodeRecord node = platform::read_node(pos);
    if (node.name == name) return;
    node.name = std::string(name);
    platform::swap_node_keep_meta(pos, node);
}

// Asks for the result of a recipe and what it leaves of the inputs. The stacks are handed over by
// value, so a caller that uses up an input has to write the remainder back to the slot itself.
std::pair<platform::CraftResult, platform::CraftRemainder> ask(platform::CraftMethod method,
                                                               std::vector<StackValue> items) {
    return platform::craft_result(CraftQuery{method, 1, std::move(items)});
}

// With no remainder this gives an empty stack, so storing it in a slot clears the slot.
StackValue first_of(const platform::CraftRemainder& remainder) {
    return remainder.items.empty() ? StackValue{} : remainder.items.front();
}

// The furnace's fuel and cooking numbers as stored in its metadata.
struct BurnState {
    // fuel_time counts the seconds burnt of the current fuel, up to fuel_totaltime. src_time
    // counts the seconds since cooking last finished or started over.
    double fuel_time = 0, fuel_totaltime = 0, src_time = 0;

    static BurnState read(const NodeMeta& meta) {
        return {platform::get_number(meta, "fuel_time"), platform::get_number(meta, "fuel_totaltime"),
                platform::get_number(meta, "src_time")};
    }
    // False for a new furnace, where both numbers are 0, and again once the fuel is used up.
    bool burning() const { return fuel_time < fuel_totaltime; }
};

// Sets text, node name, form and gauge together, so that they agree on the idle state. The fuel
// numbers are left alone.
void show_idle(const NodeMeta& meta, const Position& pos, std::string_view info) {
    platform::set_text(meta, "info_text", info);
    swap_node_name(pos, idle_name);
    platform::set_text(meta, "form", default_().furnace_inactive_form);
    platform::set_text(meta, "perc", "0");
}

// Call this only while burn.burning() holds: fuel_totaltime is then above fuel_time and so above
// 0, which the division needs.
void show_burning(const NodeMeta& meta, const Position& pos, const BurnState& burn) {
    // Multiplied first, so that whole seconds divide exactly (29 of 100 s is 29 %, not 28).
    const int percent = std::clamp(static_cast<int>(std::floor(burn.fuel_time * 100 / burn.fuel_totaltime)), 0, 99);
    platform::set_text(meta, "info_text", "Furnace active: " + std::to_string(percent) + "%");
    swap_node_name(pos, burning_name);
    platform::set_text(meta, "form", default_().get_furnace_active_form(pos, percent));
    // Turns the percentage into gauge steps of 5, rounded up, from 0 to 20: 0 gives 0, 1 gives 1,
    // 29 gives 6 and 99 gives 20.
    platform::set_text(meta, "perc", std::to_string((percent + 4) / 5));
}

// One second of a furnace's work.
void run_furnace(const Position& pos) {
    // A run first advances a burn in progress and finishes the cooking if its time is up. If fuel
    // remains it shows the burning state and ends. Otherwise it looks for new fuel, and either
    // goes idle or takes one helping of fuel for the next burn. All state between runs lies in the
    // metadata and the inventory.
    const NodeMeta meta = platform::node_meta(pos);
    const Inventory inv = platform::meta_inventory(meta);
    for (const char* key : {"fuel_totaltime", "fuel_time", "src_totaltime", "src_time"})
        if (platform::get_text(meta, key).empty()) platform::set_number(meta, key, 0);

    // Asked before the burn advances, since both the cooking time and the remainder are needed
    // below. Nothing leaves "src" until the result has found room.
    auto [cooked, src_left] = ask("cooking", platform::get_list_stacks(inv, "src"));
    BurnState burn = BurnState::read(meta);
    const bool was_burning = burn.burning();
    if (was_burning) {
        burn.fuel_time += 1;
        burn.src_time += 1;
        // The timer starts over even when the result does not fit into "dst". The input then stays
        // in "src", and the next attempt comes after another full cooking time.
        if (burn.src_time >= cooked.time) {
            // The output is added and the input reduced under one condition, so an item is neither
            // lost nor doubled when "dst" is full.
            if (!cooked.item.empty() && platform::has_room_for(inv, "dst", cooked.item)) {
                platform::add_to_list(inv, "dst", cooked.item);
                platform::set_slot(inv, "src", 1, first_of(src_left));
            }
            burn.src_time = 0;
        }
        // Stored before the branch below, because show_burning only reads the numbers and the run
        // may end there.
        platform::set_number(meta, "fuel_time", burn.fuel_time);
        platform::set_number(meta, "src_time", burn.src_time);
    }
    // Tests the advanced numbers, not was_burning. With fuel for 40 s and 39 already burnt, this
    // run reaches 40, falls through and looks for new fuel at once, so the fire need not go out
    // between two helpings.
    if (burn.burning()) {
        show_burning(meta, pos, burn);
        return;
    }

    // Asked again because the cooking above may have changed "src", and the last input may just
    // have been used.
    const StackValue cookable = ask("cooking", platform::get_list_stacks(inv, "src")).first.item;
    const auto [fuel, fuel_left] = ask("fuel", platform::get_list_stacks(inv, "fuel"));
    // Comes before the test for something to cook, so a furnace lacking both reports that it is
    // out of fuel.
    if (fuel.time <= 0) {
        show_idle(meta, pos, "Furnace out of fuel");
        return;
    }
    // No fuel is taken while there is nothing to cook. The idle state is written only in the run
    // in which the burn ends; later runs leave text and node as they are.
    if (cookable.empty()) {
        if (was_burning) show_idle(meta, pos, "Furnace is empty");
        return;
    }
    // Starts the next burn, which begins to count in the following run: fuel for 40 s then shows 1
    // of 40, or 2 %. An idle furnace also changes its node only then. src_time is not reset, so
    // cooking carries on from one helping of fuel to the next.
    platform::set_number(meta, "fuel_totaltime", fuel.time);
    platform::set_number(meta, "fuel_time", 0);
    // The fuel is paid for at the start of its burn, and what the recipe leaves of it goes back
    // into the slot.
    platform::set_slot(inv, "fuel", 1, first_of(fuel_left));
}

// What a put into or a move to one of the furnace's lists may bring: only fuel into "fuel",
// anything into "src", nothing into "dst".
int list_allowance(const Position& pos, std::string_view list, const StackValue& stack, int count) {
    // The result is the number of items let through, with 0 refusing them. A list name other than
    // "src" and "fuel" is refused as "dst" is.
    if (list == "src") return count;
    if (list != "fuel") return 0;
    // A burning time of 0 marks the stack as no fuel.
    if (ask("fuel", {stack}).first.time == 0) return 0;
    const NodeMeta meta = platform::node_meta(pos);
    // The text changes while permission is being asked, before the fuel lies in its slot.
    if (platform::list_is_empty(platform::meta_inventory(meta), "src"))
        platform::set_text(meta, "info_text", "Furnace is empty");
    return count;
}

// Both furnace nodes come from here and differ in the front texture and in what register_furnace
// changes afterwards. List sizes and permissions thus stay the same when the node is swapped.
platform::NodeDef furnace_base(const char* front) {
    platform::NodeDef def;
    def.description = "Furnace";
    def.face_textures = {"default_furnace_top.png",  "default_furnace_bottom.png", "default_furnace_side.png",
                         "default_furnace_side.png", "default_furnace_side.png",   front};
    def.param2_mode = "facedir";
    def.legacy_simple_facing = true;
    def.ground_content = false;
    def.groups = {{"cracky", 2}};
    def.sounds = default_().node_sound_stone_defaults();
    def.on_created = [](const Position& pos) {
        const NodeMeta meta = platform::node_meta(pos);
        platform::set_text(meta, "form", default_().furnace_inactive_form);
        platform::set_text(meta, "info_text", "Furnace");
        platform::set_text(meta, "perc", "0");  // the furnace gauge reads it from the start
        const Inventory inv = platform::meta_inventory(meta);
        // One slot each for "fuel" and "src", which is why run_furnace writes to slot 1 of them.
        platform::set_list_size(inv, "fuel", 1);
        platform::set_list_size(inv, "src", 1);
        platform::set_list_size(inv, "dst", 4);
    };
    // Digging is refused until all three lists are empty.
    def.allow_dig = [](const Position& pos, ObjectHandle) {
        const Inventory inv = platform::meta_inventory(platform::node_meta(pos));
        return platform::list_is_empty(inv, "fuel") && platform::list_is_empty(inv, "dst") &&
               platform::list_is_empty(inv, "src");
    };
    def.allow_inventory_put = [](const Position& pos, const std::string& list, int, const StackValue& stack,
                                 ObjectHandle) { return list_allowance(pos, list, stack, stack.count); };
    def.allow_inventory_move = [](const Position& pos, const platform::InventoryMove& move, ObjectHandle) {
        // A move names only its source list and slot, so the stack has to be fetched from there
        // before it can be tested as fuel.
        const StackValue moving =
            platform::get_slot(platform::meta_inventory(platform::node_meta(pos)), move.from_list, move.from_slot);
        return list_allowance(pos, move.to_list, moving, move.count);
    };
    return def;
}

}  // namespace

// Registers the two nodes and the one periodic action that drives both.
void register_furnace() {
    platform::define_node(idle_name, furnace_base("default_furnace_front.png"));

    auto burning = furnace_base("default_furnace_front_active.png");
    burning.light_source = 8;
    // Digging a burning furnace yields the idle one, so the burning node does not turn up as an
    // item that way.
    burning.drop = std::string(idle_name);
    burning.groups = {{"cracky", 2}, {"not_in_creative_inventory", 1}, {"hot", 1}};
    platform::define_node(burning_name, std::move(burning));

    platform::PeriodicNodeAction action;
    // Both names are needed: without the idle one a furnace would not light, and without the
    // burning one it would not cook or go out.
    action.node_names = {std::string(idle_name), std::string(burning_name)};
    // run_furnace adds 1 to its timers per run, so the interval has to stay at one second for them
    // to count seconds.
    action.interval = 1;
    action.chance = 1;
    action.action = [](const Position& pos, const platform::NodeRecord&, int, int) { run_furnace(pos); };
    platform::add_periodic_node_action(std::move(action));
}

}  // namespace default_nodes

}  // namespace mods
