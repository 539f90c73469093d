/*
 * Gives gtest cases a running server with the world in a known state before the test body starts.
 * The constructor loads the map area, clears the part where the tests build and then joins the
 * player; derived fixtures may add modules and go on from there. The helpers go through the
 * platform functions and take no server argument.
 */
#pragma once
// The base module on a fresh world: the area around the origin loaded, an emptied room around
// the spawn point (0, 1, 0), and player "ann" joined there.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace base_test {

class BaseWorld : public ::testing::Test {
protected:
    // `more` modules load after the base module.
    explicit BaseWorld(std::vector<engine::ModuleEntry> more = {})
        : t_(with_base(std::move(more)), frostvale_test::fresh_world_dir(), {{"static_spawnpoint", "0,1,0"}}) {
        // Loaded first, so that the 360 node writes below (9 × 5 × 8) land in map that exists.
        t_.server().map().emerge_area({-16, -16, -16}, {31, 31, 31});
        for (int x = -4; x <= 4; ++x)
            for (int y = -1; y <= 3; ++y)
                for (int z = -1; z <= 6; ++z) platform::write_node({double(x), double(y), double(z)}, {"air"});
        EXPECT_TRUE(engine::actions::join(t_.server(), "ann").ok);
        ann = t_.server().objects().player_by_name("ann")->handle;
    }

    // Throws where a name is unknown, since a reference has no null to return.
    static const platform::NodeDef& def(const std::string& name) {
        const platform::NodeDef* found = platform::lookup_node_def(name);
        if (!found) throw std::runtime_error(name + " is not defined");
        return *found;
    }
    std::string name_at(const platform::Position& p) { return platform::read_node(p).name; }
    void wield(const std::string& itemstring) { platform::set_wielded_stack(ann, platform::make_stack(itemstring)); }

    frostvale_test::TestServer t_;
    platform::ObjectHandle ann;

private:
    static std::vector<engine::ModuleEntry> with_base(std::vector<engine::ModuleEntry> more) {
        more.insert(more.begin(), {"default", {}, mods::load_default});
        return more;
    }
};

}  // namespace base_test
