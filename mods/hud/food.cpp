// Eating feeds hunger: item_eat builds a food's use handler, and the food rows give the
// game's foods such handlers in place of their own.
#include <algorithm>
#include <string>
#include <vector>

#include "mods/hud/hud.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"

namespace mods::hud_files {

namespace {

// Lies 10 above a full bar, so eating can build up a reserve.
constexpr int hunger_max = 30;

// A null replacement marks a food that leaves nothing behind, unlike the milk, which returns its
// bucket.
struct FoodRow {
    const char* item;
    int hunger;
    const char* replacement = nullptr;
};

struct FoodGroup {
    std::vector<const char*> modules;  // all present, or "" for always
    std::vector<FoodRow> rows;
};

// One poison tick: a health point unless that would leave less than 1; then the next tick
// while fewer than `seconds` have been counted.
void poisenp(int counted, int seconds, const std::string& name) {
    // Counted before the work, so a poison of 3 makes three ticks: one at once and two more a
    // second apart. A player who is no longer found ends the chain, because no further call is
    // queued.
    ++counted;
    const platform::ObjectHandle player = platform::find_player(name);
    if (!player) return;
    const int hp = platform::object_hp(player);
    // From 2 health points a tick leaves 1; at 1 it takes nothing, so these ticks cannot kill.
    if (hp - 1 >= 1) platform::set_object_hp(player, hp - 1);
    if (counted < seconds) platform::call_later(1, [counted, seconds, name] { poisenp(counted, seconds, name); });
}

// The replacement of one eaten item: the held stack itself when the last was eaten, else the
// user's "main", else the ground at the user's feet.
void give_replacement(platform::StackValue& held, platform::ObjectHandle user, const std::string& replacement) {
    // The caller has already taken the eaten item, so held may be empty here and able to hold the
    // replacement. Each later step passes on just what the one before could not place.
    platform::StackValue left = platform::add_to_stack(held, replacement);
    if (left.empty() || !user) return;
    if (const auto inv = platform::player_inventory(user)) left = platform::add_to_list(*inv, "main", left);
    if (!left.empty()) platform::spawn_dropped_item(platform::object_position(user), left);
}

}  // namespace

// The handler captures copies of the arguments, so it stays valid after the caller's locals are
// gone. Hunger, healing and poison apply to players, whereas the item is used up and replaced for
// any user. The changed stack is returned as the new held stack.
platform::UseCallback item_eat(std::optional<int> hunger_points, std::optional<std::string> replacement,
                               std::optional<int> poison, std::optional<int> heal) {
    return [=](platform::StackValue held, platform::ObjectHandle user,
               const platform::PointedTarget&) -> std::optional<platform::StackValue> {
        platform::take_from_stack(held, 1);
        if (user && platform::object_is_player(user)) {
            HudTable& h = hud();
            const std::string name = platform::object_player_name(user);
            const int hp = platform::object_hp(user);
            // Points count only for a player with a hunger entry below 30, and the sum is capped:
            // 29 plus 4 gives 30. At 30 the food is still eaten, with no gain.
            if (const auto it = h.hunger.find(name); it != h.hunger.end() && it->second < hunger_max && hunger_points) {
                it->second = std::min(it->second + *hunger_points, hunger_max);
                // Must follow the change above, since set_hunger copies the table's value into the
                // inventory list.
                h.set_hunger(user);
            }
            // Healing stops at 20: 18 plus 4 gives 20, and a player at 20 or more is left alone.
            if (hp < 20 && heal) platform::set_object_hp(user, std::min(hp + *heal, 20));
            // The first tick runs right here, after healing, and reads the health afresh.
            if (poison && *poison > 0) poisenp(0, *poison, name);
        }
        if (replacement) give_replacement(held, user, *replacement);
        return held;
    };
}

namespace {

// Skips items that are not defined, so food must run after the modules that define them. Only
// on_use is replaced; the rest of the item's definition stays.
void overwrite(const std::string& item, std::optional<int> hunger_points, std::optional<std::string> replacement,
               std::optional<int> poison, std::optional<int> heal) {
    if (!platform::lookup_item_def(item)) return;
    auto handler = item_eat(hunger_points, std::move(replacement), poison, heal);
    platform::amend_item_def(item, [&](platform::ItemDef& def) { def.on_use = handler; });
}

// Rows are grouped by the modules they need. Milk stands apart from the other wildkin foods
// because its replacement comes from the bucket module, so it needs both.
std::vector<FoodGroup> food_overrides() {
    return {
        {{}, {{"default:apple", 2}}},
        {{"farming"}, {{"farming:bread", 4}}},
        {{"farming_plus"},
         {{"farming_plus:carrot_item", 3},
          {"farming_plus:banana", 2},
          {"farming_plus:orange_item", 2},
          {"farming:pumpkin_bread", 4},
          {"farming_plus:strawberry_item", 2},
          {"farming_plus:tomato_item", 2},
          {"farming_plus:potato_item", 4},
          {"farming_plus:rhubarb_item", 2}}},
        {{"wildkin"}, {{"wildkin:uley", 3}, {"wildkin:meat", 6}, {"wildkin:rat_cooked", 5}, {"wildkin:med_cooked", 4}}},
        {{"wildkin", "bucket"}, {{"wildkin:bucket_milk", 4, "bucket:bucket_empty"}}},
    };
}

}  // namespace

void food() {
    for (const FoodGroup& group : food_overrides()) {
        // all_of over an empty list is true, so the apple's group, which names no module, is
        // always applied.
        const bool present = std::all_of(group.modules.begin(), group.modules.end(),
                                         [](const char* module) { return platform::module_dir(module).has_value(); });
        if (!present) continue;
        for (const FoodRow& row : group.rows) {
            // The two empty arguments are poison and heal: these foods feed hunger and leave
            // health alone.
            overwrite(row.item, row.hunger,
                      row.replacement ? std::optional<std::string>(row.replacement) : std::nullopt, {}, {});
        }
    }
}

}  // namespace mods::hud_files
