/*
 * Shows team members their team's name on screen in the team's colour. A step handler adds up
 * elapsed time and, once the sum passes 10, goes through the connected players. A player's first
 * update adds the element, and later ones change its text and colour. The Hud methods share one
 * table of element ids, by player name and key, which is cleared for a player who leaves.
 */
#include "mods/duravavuvuraze/zov/hud.hpp"

#include <string>

#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/hooks.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"

namespace mods {

using platform::ObjectHandle;

namespace {

const std::string team_key = "zov:hud_team";

std::string name_of(ObjectHandle player) { return player ? platform::object_player_name(player) : std::string(); }

void update_all() {
    ZovTable& z = zov();
    // Reset before the setting is tested, so a switched-off HUD is checked once per period and not
    // on each step.
    z.hud.refresh_sum = 0;
    if (!z.setting_on("hud")) return;
    for (ObjectHandle player : platform::connected_players()) zov_hud::update(player);
}

}  // namespace

namespace zov_hud {

void update(ObjectHandle player) {
    ZovTable& z = zov();
    const ZovTable::Team* t = z.team_of(name_of(player));
    if (!t) return;
    // Stays in use when the team has no colour or one that flag_colors does not know.
    std::string colour = "0x000000";
    if (t->data.color) {
        const auto found = z.flag_colors.find(*t->data.color);
        if (found != z.flag_colors.end()) colour = found->second;
    }
    if (!z.hud.exists(player, team_key)) {
        platform::HudElementSpec spec;
        spec.kind = "text";
        spec.position = {1, 0};
        spec.offset = {-100, 20};
        spec.scale = {100, 100};
        spec.text = t->data.name;
        spec.number = colour;
        z.hud.add(player, team_key, spec);
    } else {
        z.hud.change(player, team_key, "text", t->data.name);
        z.hud.change(player, team_key, "number", colour);
    }
}

}  // namespace zov_hud

bool ZovTable::Hud::add(ObjectHandle player, const std::string& key, const platform::HudElementSpec& spec) {
    // Overwrites an id already stored under the key, after which the older element could no longer
    // be changed or removed here. Call exists first, as update does.
    players[name_of(player)][key] = platform::hud_add_element(player, spec);
    return true;
}

bool ZovTable::Hud::exists(ObjectHandle player, const std::string& key) const {
    if (!player) return false;
    const auto it = players.find(name_of(player));
    return it != players.end() && it->second.count(key) > 0;
}

bool ZovTable::Hud::change(ObjectHandle player, const std::string& key, platform::HudField field,
                           const std::string& value) {
    // Without this test the [] lookups below would create an empty id and pass it on.
    if (!exists(player, key)) return false;
    platform::hud_change_element(player, players[name_of(player)][key], field, value);
    return true;
}

bool ZovTable::Hud::remove(ObjectHandle player, const std::string& key) {
    if (!exists(player, key)) return false;
    auto& ids = players[name_of(player)];
    platform::hud_remove_element(player, ids[key]);
    // Forgetting the id makes exists false again, so the next update adds a new element.
    ids.erase(key);
    return true;
}

namespace zov_files {

void hud() {
    platform::on_server_step([](double dtime) {
        ZovTable& t = zov();
        t.hud.refresh_sum += dtime;
        if (t.hud.refresh_sum > 10) update_all();
    });
    // Element ids belong to one connection: a player who comes back gets new elements.
    platform::on_player_leave([](ObjectHandle player) { zov().hud.players.erase(name_of(player)); });
}

}  // namespace zov_files

}  // namespace mods
