/*
 * Gives each map test its own server, with shortcuts to its map and registry and to defining and
 * reading nodes.
 */
#pragma once
// A running server with the blocks around the origin loaded (all air).
#include <gtest/gtest.h>

#include "engine/content/registry.hpp"
#include "engine/map/map.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace frostvale_test {

class MapFixture : public ::testing::Test {
protected:
    // Nodes in this area can be read and written right away, without loading blocks first.
    MapFixture() { map().emerge_area({-16, -16, -16}, {31, 31, 31}); }

    engine::Server& server() { return t_.server(); }
    engine::Map& map() { return server().map(); }
    engine::Registry& registry() { return server().registry(); }

    static void define_plain(std::string_view name, platform::GroupRatings groups = {}) {
        platform::NodeDef def;
        def.groups = std::move(groups);
        platform::define_node(name, std::move(def));
    }

    std::string name_at(const platform::Position& p) { return platform::read_node(p).name; }

    // Being a member, it is constructed before the constructor body above, which already needs the
    // running server.
    TestServer t_;
};

}  // namespace frostvale_test
