// The status bars: built half a second after a player joins, refreshed by the step; the
// join and respawn hooks.
#include <algorithm>
#include <string>

#include "mods/hud/hud.hpp"
#include "outside/armour/armour.hpp"
#include "platform/hooks.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"

namespace mods::hud_files {

namespace {

// Hunger itself can reach 30; whatever lies above 20 is a reserve the bar does not show.
constexpr int hunger_bar_max = 20;

// The number is turned into text for the element's definition, while show sends later changes as
// an integer.
platform::HudElementSpec statbar(const std::string& texture, const platform::Vector2& pos,
                                 const platform::Vector2& offset, int number) {
    const HudConstants& c = hud().constants;
    platform::HudElementSpec spec;
    spec.kind = "statbar";
    spec.position = pos;
    spec.offset = offset;
    spec.text = texture;
    spec.number = std::to_string(number);
    spec.alignment = {-1, -1};
    spec.size = c.HUD_SIZE;
    return spec;
}

// Sends a bar's number when the bar exists.
void show(platform::ObjectHandle player, const HudIds& ids, const std::string& name, int number) {
    const auto it = ids.find(name);
    if (it != ids.end()) platform::hud_change_element(player, it->second, "number", number);
}

// Adds each background before its foreground, at the same position and offset. Ids are kept just
// for elements that update_hud changes later: the foregrounds and the armour background. The
// hunger and heart backgrounds stay at 20, so their ids are dropped.
void build_bars(platform::ObjectHandle player) {
    HudTable& h = hud();
    const HudConstants& c = h.constants;
    const std::string name = platform::object_player_name(player);
    const int hp = platform::object_hp(player);
    if (c.HUD_ENABLE_HUNGER) {
        platform::hud_add_element(player, statbar("hud_hunger_bg.png", c.HUD_HUNGER_POS, c.HUD_HUNGER_OFFSET, 20));
        const auto it = h.hunger.find(name);
        // No entry shows a full bar, and a value of 25 shows as 20.
        const int shown = it == h.hunger.end() || it->second > hunger_bar_max ? hunger_bar_max : it->second;
        h.hunger_hud[name] = platform::hud_add_element(
            player, statbar("hud_hunger_fg.png", c.HUD_HUNGER_POS, c.HUD_HUNGER_OFFSET, shown));
    }
    platform::hud_add_element(player, statbar("hud_heart_bg.png", c.HUD_HEALTH_POS, c.HUD_HEALTH_OFFSET, 20));
    h.health_hud[name] =
        platform::hud_add_element(player, statbar("hud_heart_fg.png", c.HUD_HEALTH_POS, c.HUD_HEALTH_OFFSET, hp));
    // Starts at 0, the number update_hud also sends while breath is above 10.
    h.air_hud[name] = platform::hud_add_element(player, statbar("hud_air_fg.png", c.HUD_AIR_POS, c.HUD_AIR_OFFSET, 0));
    if (c.HUD_SHOW_ARMOR) {
        // Both armour elements start at 0, matching the armor_out of 0 set in joined; the first
        // level that differs makes update_hud fill them in.
        h.armor_hud_bg[name] =
            platform::hud_add_element(player, statbar("hud_armor_bg.png", c.HUD_ARMOR_POS, c.HUD_ARMOR_OFFSET, 0));
        h.armor_hud[name] =
            platform::hud_add_element(player, statbar("hud_armor_fg.png", c.HUD_ARMOR_POS, c.HUD_ARMOR_OFFSET, 0));
    }
}

// Half a second after joining: the engine's own bars off, the hotbar images, the statbars.
void finish_join(const std::string& name) {
    // The player may have left during the half second, which is why the delayed call carries the
    // name and not the handle.
    const platform::ObjectHandle player = platform::find_player(name);
    if (!player) return;
    platform::HudFlags flags;
    flags.crosshair = true;
    flags.hotbar = true;
    flags.healthbar = false;
    flags.wielditem = true;
    flags.breathbar = false;
    platform::hud_set_builtin_flags(player, flags);
    if (!platform::module_dir("crafting")) {
        platform::set_hotbar_image(player, "hud_hotbar.png");
        platform::set_hotbar_selected_image(player, "hud_hotbar_selected.png");
    }
    // Without damage no bars are built; show copes with the missing ids by sending nothing.
    if (damage_enabled()) build_bars(player);
    // Stores the working value in the "hunger" list, so that a starting value of 20 is written for
    // a player whose slot was empty.
    if (hud().constants.HUD_ENABLE_HUNGER) hud().set_hunger(player);
}

// Fills the working tables and the "last sent" tables with equal values, so update_hud stays quiet
// until something changes. The "hunger" list gets its one slot before get_hunger reads it.
void joined(platform::ObjectHandle player) {
    HudTable& h = hud();
    const std::string name = platform::object_player_name(player);
    if (const auto inv = platform::player_inventory(player)) platform::set_list_size(*inv, "hunger", 1);
    h.health[name] = platform::object_hp(player);
    if (h.constants.HUD_ENABLE_HUNGER) {
        // get_hunger gives nothing for a player without an inventory; such a player starts at 20
        // too.
        const int value = h.get_hunger(player).value_or(20);
        h.hunger[name] = value;
        h.hunger_out[name] = value;
        h.exhaustion[name] = 0;
    }
    h.armor[name] = 0;
    h.armor_out[name] = 0;
    h.air[name] = platform::player_breath(player);
    platform::call_later(0.5, [name] { finish_join(name); });
}

bool respawned(platform::ObjectHandle player) {
    HudTable& h = hud();
    const std::string name = platform::object_player_name(player);
    // 11 is above the threshold of 10 in update_hud, so the air bar goes to 0.
    platform::set_player_breath(player, 11);
    // Set even with hunger switched off; just the exhaustion reset and the delayed write to the
    // inventory list depend on the switch.
    h.hunger[name] = 20;
    if (h.constants.HUD_ENABLE_HUNGER) {
        h.exhaustion[name] = 0;
        platform::call_later(0.5, [name] {
            if (const auto p = platform::find_player(name)) hud().set_hunger(p);
        });
    }
    return false;
}

int value_or_zero(const PerPlayer& table, const std::string& name) {
    const auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

}  // namespace

// Compares each current value with the one last recorded and sends a bar's number only on a
// difference, which makes frequent calls cheap. The record is updated even when the player has no
// such bar.
void update_hud(platform::ObjectHandle player) {
    HudTable& h = hud();
    const std::string name = platform::object_player_name(player);

    const int breath = platform::player_breath(player);
    if (const auto it = h.air.find(name); it == h.air.end() || it->second != breath) {
        h.air[name] = breath;
        // Two points per breath: 10 gives a full 20 and 5 gives 10, while 11 gives 0 and empties
        // the bar.
        show(player, h.air_hud, name, breath > 10 ? 0 : breath * 2);
    }

    const int hp = platform::object_hp(player);
    if (const auto it = h.health.find(name); it == h.health.end() || it->second != hp) {
        h.health[name] = hp;
        show(player, h.health_hud, name, hp);
    }

    const int level = value_or_zero(h.armor, name);
    if (level != value_or_zero(h.armor_out, name)) {
        h.armor_out[name] = level;
        show(player, h.armor_hud, name, level);
        const int worn = outside::armour_worn_count(name).value_or(0);
        // The background goes to 0 only when nothing is worn and the level is 0; worn pieces keep
        // it at 20 even at level 0.
        show(player, h.armor_hud_bg, name, worn == 0 && level == 0 ? 0 : 20);
    }

    if (const auto it = h.hunger.find(name); it != h.hunger.end()) {
        const auto out = h.hunger_out.find(name);
        // The comparison uses the uncapped value, so a drop from 25 to 24 sends 20 again.
        if (out == h.hunger_out.end() || out->second != it->second) {
            h.hunger_out[name] = it->second;
            show(player, h.hunger_hud, name, std::min(it->second, hunger_bar_max));
        }
    }
}

void bars() {
    platform::on_player_join(joined);
    platform::on_player_respawn(respawned);
}

}  // namespace mods::hud_files
