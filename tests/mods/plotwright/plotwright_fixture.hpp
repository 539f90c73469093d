/*
 * Gives the world-editing tests a running server and short helpers to act as a player on it. A
 * test usually seeds nodes with put, sets a region with corners, types a command through say or
 * answer and reads the world back with at or row. The corners live in the module's own table under
 * the player's name, so helpers and commands work on the same region.
 */
#pragma once
// The base and world-editing modules with "wes" online and holding `plotwright`, high up at
// y 200 where the world is loaded and empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/chat.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/look.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "mods/plotwright/plotwright.hpp"
#include "platform/node_metadata.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace plotwright_test {

using platform::NodeRecord;
using platform::Position;

class PlotwrightTest : public ::testing::Test {
protected:
    // Loads 64 nodes a side, x and z from -32 to 31 and y from 176 to 239, before the player
    // joins.
    PlotwrightTest() : t_({{"default", {}, mods::load_default}, {"plotwright", {}, mods::load_plotwright}}) {
        t_.server().map().emerge_area({-32, 176, -32}, {31, 239, 31});
        join("wes");
    }

    engine::PlayerRecord& join(const std::string& name) {
        EXPECT_TRUE(engine::actions::join(t_.server(), name).ok);
        engine::PlayerRecord& p = *t_.server().objects().player_by_name(name);
        p.privileges.insert("plotwright");
        return p;
    }
    engine::PlayerRecord& player(const std::string& name = "wes") {
        return *t_.server().objects().player_by_name(name);
    }

    // Types the line as the player and answers what the player was told.
    std::vector<std::string> say(const std::string& line, const std::string& name = "wes") {
        auto& chat = player(name).view.chat;
        // Chat entries below this index are older, so the loop collects just what this line
        // caused.
        const std::size_t before = chat.size();
        engine::handle_chat_line(t_.server(), player(name), line);
        std::vector<std::string> told;
        const auto& entries = chat.entries();
        for (std::size_t i = before; i < entries.size(); ++i) told.push_back(entries[i].text);
        return told;
    }
    // The last line told, or an empty string when the command told nothing.
    std::string answer(const std::string& line, const std::string& name = "wes") {
        const auto told = say(line, name);
        return told.empty() ? "" : told.back();
    }

    // Writes the table directly, without a chat command, and keeps the order given: a may be the
    // higher corner.
    void corners(const Position& a, const Position& b, const std::string& name = "wes") {
        mods::plotwright().pos1[name] = a;
        mods::plotwright().pos2[name] = b;
    }
    void look(const platform::Vector& dir, const std::string& name = "wes") {
        player(name).look = engine::look_angles_along(dir);
    }

    static void put(const Position& p, const std::string& name, int param2 = 0) {
        // The cast keeps the low eight bits, so param2 has to lie in 0 to 255.
        platform::write_node(p, {name, 0, static_cast<std::uint8_t>(param2)});
    }
    static std::string at(const Position& p) { return platform::read_node(p).name; }
    // The names along x from `from`, `count` nodes.
    static std::vector<std::string> row(const Position& from, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back(at({from.x + i, from.y, from.z}));
        return names;
    }

    // Googletest builds a new fixture for each test, so each starts with its own server.
    frostvale_test::TestServer t_;
};

}  // namespace plotwright_test
