/*
 * Gives the team game's tests a running server with a prepared piece of world, and short helpers
 * that act as a player would or read what a player was shown. The server is started before the
 * test body runs and can be restarted on the same world, after which saved state is loaded again.
 * Helpers that take a player's name look the player up at each call and need that player to have
 * joined first, except join and member, which bring the player in. Those that change teams write
 * to the game's table directly, while chat, forms and placing go through client actions.
 */
#pragma once
// The base module and the team game loaded; an all-air area over a stone floor at y -1 around
// the origin; helpers for teams, players, chat and flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "mods/default/default.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "mods/duravavuvuraze/zov_protect/zov_protect.hpp"
#include "mods/duravavuvuraze/zov_turret/zov_turret.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace zov_test {

namespace actions = engine::actions;
using Settings = std::vector<std::pair<std::string, std::string>>;
using platform::Position;

// The constructor and restart both use this list, so a world is loaded again with the modules that
// wrote it.
inline std::vector<engine::ModuleEntry> team_modules() {
    return {{"default", {}, mods::load_default},
            {"zov", {}, mods::load_zov},
            {"zov_protect", {}, mods::load_zov_protect},
            {"zov_turret", {}, mods::load_zov_turret}};
}

// Fixes the spawn point at the origin, on the prepared floor, so that a respawn without a team
// flag ends at a known place.
inline Settings with_spawn(Settings settings) {
    settings.emplace_back("static_spawnpoint", "0,0,0");
    return settings;
}

class ZovFixture : public ::testing::Test {
protected:
    // The member t_ is initialised before the body runs, so the server is already up when the area
    // is written.
    explicit ZovFixture(Settings settings = {})
        : t_(team_modules(), frostvale_test::fresh_world_dir(), with_spawn(std::move(settings))) {
        prepare_area();
    }

    void prepare_area() {
        // The area is loaded before nodes are written to it, and reaches beyond the floor, which
        // runs from -40 to 40 both ways.
        t_.server().map().emerge_area({-48, -16, -48}, {63, 31, 63});
        for (int x = -40; x <= 40; ++x)
            for (int z = -40; z <= 40; ++z) {
                platform::write_node({double(x), -1, double(z)}, {"default:stone"});
                for (int y = 0; y <= 6; ++y) platform::write_node({double(x), double(y), double(z)}, {"air"});
            }
    }

    // Saves and stops the server, and starts a new one on the same world.
    void restart(Settings settings = {}) {
        t_.restart(team_modules(), with_spawn(std::move(settings)));
        // The floor is not laid again here: nodes standing when the old server stopped are what
        // the test wants to find.
        t_.server().map().emerge_area({-48, -16, -48}, {63, 31, 63});
    }

    // Fetched at each call, not kept, because a restart loads the state anew. Do not hold
    // references to teams or records across one.
    mods::ZovTable& z() { return mods::zov(); }
    engine::Server& server() { return t_.server(); }
    // The lookup can give null and is dereferenced here, so the player must be known to the
    // server.
    engine::PlayerRecord& record(const std::string& name) { return *server().objects().player_by_name(name); }
    platform::ObjectHandle handle(const std::string& name) { return record(name).handle; }

    platform::ObjectHandle join(const std::string& name) {
        const auto result = actions::join(server(), name);
        EXPECT_TRUE(result.ok) << result.message;
        return handle(name);
    }
    // A name already taken fails the assertion. Inside a helper that ends only the helper, and the
    // test goes on.
    void make_team(const std::string& name) { ASSERT_TRUE(z().team(mods::zov_records::TeamData{name, true, {}})); }
    // Joins the player (online) into the team, forced.
    void member(const std::string& player, const std::string& team) {
        // After a restart a player can have a record and yet be offline, so both are tested. The
        // null check comes first because record() dereferences the lookup.
        if (!server().objects().player_by_name(player) || !record(player).online) join(player);
        ASSERT_TRUE(z().join(player, team, true));
    }
    // Sets the right directly, where the owner command would toggle it. The player needs a team
    // record, so call member first; a later join takes the right away again.
    void owner(const std::string& player) { z().player(player)->auth = true; }

    // The player types a chat line; what the player was shown from then on.
    std::vector<std::string> say(const std::string& player, const std::string& line) {
        clear_chat(player);
        actions::chat(server(), player, line);
        return chat(player);
    }
    std::vector<std::string> chat(const std::string& player) {
        std::vector<std::string> lines;
        for (const auto& l : record(player).view.chat.entries()) lines.push_back(l.text);
        return lines;
    }
    void clear_chat(const std::string& player) { record(player).view.chat.clear(); }
    // Compares whole lines, unlike console and logged_error, which look for a fragment.
    bool heard(const std::string& player, const std::string& line) {
        const auto lines = chat(player);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool console(const std::string& fragment) { return server().log().contains("console", fragment); }
    bool logged_error(const std::string& fragment) { return server().log().contains("error", fragment); }

    // A player too far to reach the node walks next to it first.
    void come_within_reach(const std::string& player, const Position& target) {
        // Measures from eye height, 1.5 above the feet, and moves only beyond 6 nodes, compared as
        // squares. From the origin the target (2, -1, 2) gives 4 + 6.25 + 4 = 14.25 and the player
        // stays; (8, -1, 8) gives 134.25 and the player goes to (9, 0, 8).
        const Position d = platform::object_position(handle(player)) + Position{0, 1.5, 0} - target;
        if (d.x * d.x + d.y * d.y + d.z * d.z > 36)
            actions::move_to(server(), player, {target.x + 1, target.y + 1, target.z});
    }

    // The player places a flag on the floor at (x, 0, z), pointing at the stone below.
    void plant(const std::string& player, double x, double z, const std::string& item = "zov:flag") {
        // Overwrites slot 1 of the main list and then wields it, so what a test kept there is
        // lost. The clicked face points up from the stone at y -1, which puts the flag at y 0. An
        // ok result says just that the placing was carried out: a player without a team passes
        // too, and then loses the flag.
        platform::set_slot(*platform::player_inventory(handle(player)), "main", 1, item);
        actions::wield(server(), player, 1);
        come_within_reach(player, {x, -1, z});
        const auto result = actions::place(server(), player, {x, -1, z}, {0, 1, 0});
        EXPECT_TRUE(result.ok) << result.message;
    }
    static std::string node(const Position& p) { return platform::read_node(p).name; }
    static std::string info(const Position& p) { return platform::get_text(platform::node_meta(p), "info_text"); }
    std::string form_name(const std::string& player) {
        const auto& form = record(player).view.form;
        // With no form open the name is empty, so a comparison fails cleanly instead of reading a
        // missing form.
        return form ? form->name : "";
    }
    std::string form_text(const std::string& player) {
        const auto& form = record(player).view.form;
        return form ? form->text : "";
    }
    bool form_has(const std::string& player, const std::string& fragment) {
        return form_text(player).find(fragment) != std::string::npos;
    }
    void submit(const std::string& player, const platform::FormFields& fields) {
        const auto result = actions::submit_form(server(), player, fields);
        EXPECT_TRUE(result.ok) << result.message;
    }
    // Runs steps until `seconds` have passed.
    void run(double seconds) {
        // The sum of tenths is rounded, so one step more than expected can run. Tests should wait
        // for at least a time, not count on an exact number of steps.
        for (double t = 0; t < seconds; t += 0.1) server().step(0.1);
    }

    frostvale_test::TestServer t_;
};

}  // namespace zov_test
