// The hunger store in the "hunger" list and the exhaustion rule for work.
#include <algorithm>

#include "mods/hud/hud.hpp"
#include "platform/hooks.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"

namespace mods {

namespace {

// Upper bound only for what set_hunger writes to the slot; the count in the hunger table is not
// cut to it.
constexpr int hunger_max = 30;
constexpr int hunger_fresh = 20;

// The stack holds hunger plus one, because a count of 0 means an empty slot to get_hunger. Hunger
// 0 is stored as 1 and hunger 20 as 21, and get_hunger takes the one off again.
platform::StackValue hunger_stack(int hunger) { return platform::StackValue{":", hunger + 1, 0, ""}; }

}  // namespace

namespace hud_files {

// The pointers tell the kinds of work apart: replaced set means placing, replaced null with a
// position or node means digging, and all three null means movement, as the HUD pass calls it.
void handle_node_actions(const platform::Position* pos, const platform::NodeRecord* old_node,
                         platform::ObjectHandle player, const platform::NodeRecord* replaced) {
    if (!player || !platform::object_is_player(player)) return;
    HudTable& h = hud();
    const HudConstants& c = h.constants;
    double amount = replaced ? c.HUD_HUNGER_EXHAUST_PLACE : c.HUD_HUNGER_EXHAUST_DIG;
    if (!pos && !old_node) amount = c.HUD_HUNGER_EXHAUST_MOVE;
    const std::string name = platform::object_player_name(player);
    // A reference into the table, created at 0 on a player's first action, so the sums below are
    // kept between calls.
    double& sum = h.exhaustion[name];
    sum += amount;
    // The limit itself costs nothing yet: from 0, 53 digs at 3 give 159 and the 54th gives 162,
    // which is over 160. The sum then restarts at 0, so the 2 above the limit are not carried
    // over.
    if (sum <= c.HUD_HUNGER_EXHAUST_LVL) return;
    sum = 0;
    auto it = h.hunger.find(name);
    if (it == h.hunger.end()) return;
    it->second = std::max(0, it->second - 1);
    h.set_hunger(player);
}

}  // namespace hud_files

std::optional<int> HudTable::get_hunger(platform::ObjectHandle player) const {
    const auto inv = platform::player_inventory(player);
    if (!inv) return std::nullopt;
    platform::StackValue stack = platform::get_slot(*inv, "hunger", 1);
    // An empty slot is filled with the starting value at once, so even this const getter may write
    // to the player's inventory.
    if (platform::stack_count(stack) == 0) {
        stack = hunger_stack(hunger_fresh);
        platform::set_slot(*inv, "hunger", 1, stack);
    }
    return platform::stack_count(stack) - 1;
}

// Copies the hunger table's count to the slot; callers change the table first. Without an
// inventory or a table entry nothing is written and the result is empty.
std::optional<bool> HudTable::set_hunger(platform::ObjectHandle player) const {
    const auto inv = platform::player_inventory(player);
    if (!inv) return std::nullopt;
    const auto it = hunger.find(platform::object_player_name(player));
    if (it == hunger.end()) return std::nullopt;
    platform::set_slot(*inv, "hunger", 1, hunger_stack(std::clamp(it->second, 0, hunger_max)));
    return true;
}

namespace hud_files {

void hunger() {
    if (!hud().constants.HUD_ENABLE_HUNGER) return;
    platform::on_node_placed([](const platform::Position& pos, const platform::NodeRecord& node,
                                platform::ObjectHandle placer, const platform::NodeRecord& replaced,
                                const platform::StackValue&) {
        handle_node_actions(&pos, &node, placer, &replaced);
        return false;
    });
    platform::on_node_dug([](const platform::Position& pos, const platform::NodeRecord& old_node,
                             platform::ObjectHandle digger) { handle_node_actions(&pos, &old_node, digger, nullptr); });
}

}  // namespace hud_files

}  // namespace mods
