// The campfire's run every second: burning fuel, cooking, lighting the next fuel item.
#include <cmath>
#include <string>

#include "mods/campfire/campfire.hpp"
#include "mods/default/default.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/node_metadata.hpp"
#include "platform/settings.hpp"

namespace mods::campfire_files {

namespace {

// Added once per run, and there is one run a second, so fuel with a burn time of 60 lasts 240
// seconds.
constexpr double pace = 0.25;  // burnt and cooked per second

std::pair<platform::CraftResult, platform::CraftRemainder> ask(platform::CraftMethod method,
                                                               std::vector<platform::StackValue> items) {
    return platform::craft_result(platform::CraftQuery{method, 1, std::move(items)});
}

bool has_text(const platform::NodeMeta& meta, const char* key) { return !platform::get_text(meta, key).empty(); }

std::string burning_form(int percent) {
    // The flame picture covers the part still unburnt: at 25 percent burnt, the lowest 75 percent
    // is shown.
    return "size[8,9]image[2,2;1,1;default_furnace_fire_bg.png^[lowpart:" + std::to_string(100 - percent) +
           ":default_furnace_fire_fg.png]list[current_name;fuel;2,3;1,1;]list[current_name;src;2,1;1,1;]"
           "list[current_name;dst;5,1;2,2;]list[current_player;main;0,5;8,4;]";
}

}  // namespace

// One run does up to two things: it advances the fuel that is burning, and if none is left burning
// it tries to light the next item. All progress is kept in the node's metadata, so nothing has to
// be remembered between runs.
void burn_run(const platform::Position& pos) {
    const platform::NodeMeta meta = platform::node_meta(pos);
    const platform::Inventory inv = platform::meta_inventory(meta);
    // Gives a fresh campfire its counters. With both fuel times at 0 nothing counts as burning,
    // and the first run goes straight to the fuel slot.
    for (const char* key : {"fuel_totaltime", "fuel_time", "src_totaltime", "src_time"})
        if (!has_text(meta, key)) platform::set_number(meta, key, 0);

    const auto [cooked, cooked_left] = ask("cooking", platform::get_list_stacks(inv, "src"));
    double fuel_time = platform::get_number(meta, "fuel_time");
    const double fuel_totaltime = platform::get_number(meta, "fuel_totaltime");
    // Cooking advances only while fuel burns; otherwise src_time stays where it was.
    if (fuel_time < fuel_totaltime) {
        fuel_time += pace;
        double src_time = platform::get_number(meta, "src_time") + pace;
        if (src_time >= cooked.time) {
            // With nothing cookable in "src" there is no item to deliver, yet the fuel burns on.
            if (!cooked.item.empty()) {
                // The room is checked before one source item is taken. When "dst" is full, the
                // source item stays and its cooking time starts again from 0.
                if (platform::has_room_for(inv, "dst", cooked.item)) {
                    platform::add_to_list(inv, "dst", cooked.item);
                    platform::StackValue src = platform::get_slot(inv, "src", 1);
                    platform::take_from_stack(src, 1);
                    platform::set_slot(inv, "src", 1, src);
                } else {
                    platform::console_line("Could not insert '" + platform::stack_to_text(cooked.item) + "'");
                }
            }
            src_time = 0;
        }
        platform::set_number(meta, "fuel_time", fuel_time);
        platform::set_number(meta, "src_time", src_time);
    }
    // Tested again with the advanced time. Fuel with a total of 1 reaches it in the fourth run,
    // and that same run goes on to light the next item.
    if (fuel_time < fuel_totaltime) {
        // For example, 15 of 60 gives 25 percent.
        const int percent = static_cast<int>(std::floor(fuel_time / fuel_totaltime * 100));
        platform::set_text(meta, "info_text", "Furnace active: " + std::to_string(percent) + "%");
        // The swap carries the metadata over, so the counters and the text just written survive
        // the change of node.
        hacky_swap_node(pos, "campfire:campfire_active");
        platform::set_text(meta, "form", burning_form(percent));
        return;
    }
    // Whether "src" holds anything is not asked, so fuel is used up even with nothing to cook.
    const auto [fuel, fuel_left] = ask("fuel", platform::get_list_stacks(inv, "fuel"));
    // A burn time of 0 means that the slot holds nothing that burns, and the campfire goes back to
    // its idle node.
    if (fuel.time <= 0) {
        platform::set_text(meta, "info_text", "Put more wood on the fire!");
        hacky_swap_node(pos, "campfire:campfire");
        platform::set_text(meta, "form", default_().furnace_inactive_form);
        return;
    }
    // The item is used up on lighting, and the next run starts to count its time.
    platform::set_number(meta, "fuel_totaltime", fuel.time);
    platform::set_number(meta, "fuel_time", 0);
    // What the fuel leaves (a lava bucket's empty bucket) stays in the slot, as in the furnace.
    platform::set_slot(inv, "fuel", 1, fuel_left.items.empty() ? platform::StackValue{} : fuel_left.items.front());
}

}  // namespace mods::campfire_files
