/*
 * gtest builds a new fixture, and with it a new TestServer, for every test.
 */
#pragma once
// A fresh server with helpers to bring simulated players online.
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"
#include "tests/support/test_server.hpp"

namespace services_test {

class ServicesFixture : public ::testing::Test {
protected:
    engine::Server& server() { return test_.server(); }

    // Tests keep the returned reference while they create more players, so a record has to stay
    // where it is as others are added.
    engine::PlayerRecord& online_player(const std::string& name, platform::Position pos = {}) {
        engine::PlayerRecord& player = server().objects().create_player(name);
        player.position = pos;
        server().objects().set_online(player, true);
        return player;
    }

    bool logged(std::string_view level, std::string_view fragment) { return server().log().contains(level, fragment); }

    frostvale_test::TestServer test_;
};

}  // namespace services_test
