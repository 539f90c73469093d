#pragma once
// The survival HUD: status bars for health, hunger, breath and armour, and the hunger
// mechanic. Each player's hunger (0..30, 20 fills the bar) is kept in a one-slot inventory
// list "hunger" as a stack of ":" whose count is hunger + 1.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/definitions.hpp"
#include "platform/geometry.hpp"
#include "platform/node_record.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"

namespace mods {

// The HUD_ constants: set at load, open to overrides from "hud.conf".
struct HudConstants {
    double HUD_TICK = 0.1;
    double HUD_HUNGER_TICK = 800;
    double HUD_HUNGER_EXHAUST_DIG = 3;
    double HUD_HUNGER_EXHAUST_PLACE = 1;
    double HUD_HUNGER_EXHAUST_MOVE = 0.3;
    double HUD_HUNGER_EXHAUST_LVL = 160;
    bool HUD_ENABLE_HUNGER = false;
    bool HUD_SHOW_ARMOR = false;
    std::optional<platform::Vector2> HUD_SIZE;  // absent = the platform's default icon size
    platform::Vector2 HUD_HEALTH_POS, HUD_HEALTH_OFFSET;
    platform::Vector2 HUD_HUNGER_POS, HUD_HUNGER_OFFSET;
    platform::Vector2 HUD_AIR_POS, HUD_AIR_OFFSET;
    platform::Vector2 HUD_ARMOR_POS, HUD_ARMOR_OFFSET;
};

using PerPlayer = std::map<std::string, int, std::less<>>;
using HudIds = std::map<std::string, platform::HudElementId, std::less<>>;

struct HudTable {
    HudConstants constants;

    // Per player name.
    PerPlayer hunger;      // the working hunger value 0..30
    PerPlayer health;      // the health last shown
    PerPlayer air;         // the breath last seen
    PerPlayer armor;       // 0..20, written by get_armor
    PerPlayer hunger_out;  // the hunger last pushed to the bar
    PerPlayer armor_out;   // the armour last pushed to the bar
    std::map<std::string, double, std::less<>> exhaustion;

    // Element ids of the foreground bars and of the armour background.
    HudIds hunger_hud, health_hud, air_hud, armor_hud, armor_hud_bg;

    // The step's clocks, shared by all players.
    double hud_clock = 0, heal_clock = 0, hunger_clock = 0;

    // Nothing when the player has no inventory; a slot never written first gets hunger 20.
    std::optional<int> get_hunger(platform::ObjectHandle player) const;
    // Writes hunger[name], clamped to 0..30, into the "hunger" list; nothing without an
    // inventory or a hunger value.
    std::optional<bool> set_hunger(platform::ObjectHandle player) const;
    void set_armor() const {}  // older armour packages call it
};

// The active server's HUD table.
HudTable& hud();

void load_hud();
namespace hud_files {
void layout();     // chooses the layout and sets the constants
void read_conf();  // "hud.conf" overrides
void food();       // the food rows, while hunger is on
void hunger();     // the exhaustion rule's hooks, while hunger is on
void bars();       // join and respawn hooks, building and refreshing the bars
void step();       // the step handler, registered 2.5 s after load
void update_hud(platform::ObjectHandle player);

// A food's use handler from hunger points, replacement item, poison seconds and heal points.
platform::UseCallback item_eat(std::optional<int> hunger_points, std::optional<std::string> replacement,
                               std::optional<int> poison, std::optional<int> heal);
// The hunger that work costs: (position, old node, player, the replaced node when placing); no
// position and no node for movement.
void handle_node_actions(const platform::Position* pos, const platform::NodeRecord* old_node,
                         platform::ObjectHandle player, const platform::NodeRecord* replaced);
// Sets armor[name] from the pieces the armour package says the player wears.
void get_armor(platform::ObjectHandle player);
}  // namespace hud_files

// Whether players take damage: the setting "enable_damage", on when unset as the engine has it.
bool damage_enabled();

}  // namespace mods
