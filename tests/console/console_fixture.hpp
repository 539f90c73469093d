/*
 * Gives each test a live server with a console attached, so a test can type a line and compare
 * what was printed. The constructor prepares the map, the types and the player directly through
 * the server, and run() passes one line to the console and splits the shared output stream into
 * lines. Events raised between lines land in the same stream, which is why run() empties it first.
 */
#pragma once
// A console on a fresh server: a loaded all-air area around the origin, a few node and item
// types, and player "ann" online at (0,1,0).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/frostvale/console.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "platform/content_registry.hpp"
#include "tests/support/test_server.hpp"

namespace console_test {

class ConsoleFixture : public ::testing::Test {
protected:
    explicit ConsoleFixture(std::vector<std::pair<std::string, std::string>> more_settings = {})
        : t_({}, frostvale_test::fresh_world_dir(), with_spawn(std::move(more_settings))) {
        server().log().remove_sink(engine::Log::stderr_sink);  // the console prints the log
        server().map().emerge_area({-16, -16, -16}, {31, 31, 31});
        platform::NodeDef stone;
        stone.description = "Test \"stone\"";
        stone.groups = {{"cracky", 3}, {"stone", 1}};
        stone.drop = std::string("t:pebble 2");
        platform::define_node("t:stone", std::move(stone));
        platform::define_craft_item("t:pebble", {});
        EXPECT_TRUE(engine::actions::join(server(), "ann").ok);
    }

    // Static, because it is called while t_ is still being built and no member may be used yet.
    // The fixed spawn point goes in after the caller's settings and puts ann at (0,1,0).
    static std::vector<std::pair<std::string, std::string>> with_spawn(
        std::vector<std::pair<std::string, std::string>> s) {
        s.emplace_back("static_spawnpoint", "0,1,0");
        return s;
    }

    engine::Server& server() { return t_.server(); }
    engine::PlayerRecord& ann() { return *server().objects().player_by_name("ann"); }

    // Runs one line and gives every line it printed.
    std::vector<std::string> run(std::string_view line) {
        out_.str("");
        last_outcome_ = console_.run_line(line);
        std::vector<std::string> lines;
        std::istringstream printed(out_.str());
        for (std::string text; std::getline(printed, text);) lines.push_back(text);
        return lines;
    }
    console::LineOutcome last_outcome() const { return last_outcome_; }

    // The order of these members matters: the console refers to the server and the stream, so it
    // is built after them and destroyed before them.
    frostvale_test::TestServer t_;
    std::ostringstream out_;
    console::Console console_{t_.server(), out_};
    console::LineOutcome last_outcome_ = console::LineOutcome::silent;
};

}  // namespace console_test
