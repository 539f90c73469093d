// The HUD pass: healing and starving every 4 s, a hunger point every HUD_HUNGER_TICK s, the
// bars' refresh and movement exhaustion every HUD_TICK s.
#include <algorithm>

#include "mods/hud/hud.hpp"
#include "platform/hooks.hpp"
#include "platform/objects.hpp"
#include "platform/time.hpp"

namespace mods::hud_files {

namespace {

constexpr double heal_interval = 4;
constexpr int heal_above = 15;
constexpr int starve_at_most = 1;

// Works on one player in a fixed order: health and hunger change first and the bars are refreshed
// after that. Movement is charged last, so a point it costs comes after this pass's refresh.
void pass_for(platform::ObjectHandle player, bool heal_now, bool hunger_now) {
    HudTable& h = hud();
    const HudConstants& c = h.constants;
    const std::string name = platform::object_player_name(player);
    const auto found = h.hunger.find(name);
    // A player without an entry reads as hunger 0, which the healing step below treats as
    // starving.
    const int hunger = found == h.hunger.end() ? 0 : found->second;
    const int hp = platform::object_hp(player);

    if (c.HUD_ENABLE_HUNGER && heal_now) {
        const auto air = h.air.find(name);
        // Healing needs hunger of 16 or more, a living player and air left, and stops at 20.
        // Hunger 0 or 1 takes a health point instead, and from 2 to 15 health stays as it is.
        if (hunger > heal_above && hp > 0 && air != h.air.end() && air->second > 0)
            platform::set_object_hp(player, std::min(hp + 1, 20));
        else if (hunger <= starve_at_most && hp >= 1) platform::set_object_hp(player, hp - 1);
    }
    if (c.HUD_ENABLE_HUNGER && hunger_now && hunger > 0 && found != h.hunger.end()) {
        found->second = hunger - 1;
        h.set_hunger(player);
    }
    if (c.HUD_SHOW_ARMOR) get_armor(player);
    update_hud(player);
    if (c.HUD_ENABLE_HUNGER) {
        const platform::ControlState keys = platform::player_controls(player);
        // Null position and node mark the call as movement. The charge is made once per pass,
        // however many keys are held.
        if (keys.up || keys.down || keys.left || keys.right) handle_node_actions(nullptr, nullptr, player, nullptr);
    }
}

void hud_step(double dtime) {
    HudTable& h = hud();
    const HudConstants& c = h.constants;
    h.hud_clock += dtime;
    h.heal_clock += dtime;
    h.hunger_clock += dtime;
    // Both flags are fixed before the loop, so every player in this pass gets the same decision.
    const bool heal_now = h.heal_clock > heal_interval;
    const bool hunger_now = h.hunger_clock > c.HUD_HUNGER_TICK;
    if (h.hud_clock > c.HUD_TICK || heal_now || hunger_now) {
        // The clock restarts from 0 without keeping the rest: with steps of 0.09 s the pass runs
        // on every second step, at 0.18 s. A pass made only for healing or hunger leaves this
        // clock running.
        if (h.hud_clock > c.HUD_TICK) h.hud_clock = 0;
        if (damage_enabled()) {
            for (const platform::ObjectHandle player : platform::connected_players())
                pass_for(player, heal_now, hunger_now);
        }
    }
    // Reset even when damage is off, so no healing or hunger is saved up for the moment it is
    // turned on.
    if (h.heal_clock > heal_interval) h.heal_clock = 0;
    if (h.hunger_clock > c.HUD_HUNGER_TICK) h.hunger_clock = 0;
}

}  // namespace

void step() {
    platform::call_later(2.5, [] { platform::on_server_step(hud_step); });
}

}  // namespace mods::hud_files
