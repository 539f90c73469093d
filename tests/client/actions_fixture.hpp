/*
 * Gives the client tests a GoogleTest fixture with its own server and small helpers over players,
 * inventories and the log. The constructor prepares land and content but joins nobody: call
 * joined() first, because player(), handle() and inventory_of() dereference their lookups and so
 * need a player who is present.
 */
#pragma once
// A loaded all-air area around the origin, a few node types, and player "ann" joined through
// the player actions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace actions_test {

namespace actions = engine::actions;

inline const std::vector<std::pair<std::string, std::string>> fixed_spawn = {{"static_spawnpoint", "0,1,0"}};

class ActionsFixture : public ::testing::Test {
protected:
    explicit ActionsFixture(std::vector<std::pair<std::string, std::string>> settings = fixed_spawn)
        : t_({}, frostvale_test::fresh_world_dir(), std::move(settings)) {
        // write_node answers false where land is not loaded, so a cube of 48 nodes a side, from
        // -16 to 31 on each axis, is loaded before a test writes to it.
        server().map().emerge_area({-16, -16, -16}, {31, 31, 31});
        define_node("t:stone", [](platform::NodeDef& def) { def.groups = {{"dig_immediate", 3}}; });
        platform::define_craft_item("t:stick", {});
    }

    engine::Server& server() { return t_.server(); }
    engine::PlayerRecord& player(const std::string& name) { return *server().objects().player_by_name(name); }
    platform::ObjectHandle handle(const std::string& name) { return player(name).handle; }

    // Joins the player and expects it to work.
    engine::PlayerRecord& joined(const std::string& name) {
        // EXPECT_TRUE is used because the ASSERT_ macros return without a value and cannot stand
        // in a function that returns a reference.
        const auto result = actions::join(server(), name);
        EXPECT_TRUE(result.ok) << result.message;
        return player(name);
    }

    // Runs edit on a default definition before it is registered, so a caller sets just the fields
    // its test needs.
    static void define_node(const std::string& name, const std::function<void(platform::NodeDef&)>& edit = {}) {
        platform::NodeDef def;
        if (edit) edit(def);
        platform::define_node(name, std::move(def));
    }

    platform::Inventory inventory_of(const std::string& name) { return *platform::player_inventory(handle(name)); }
    std::string slot_text(const platform::Inventory& inv, const std::string& list, int slot) {
        return platform::stack_to_text(platform::get_slot(inv, list, slot));
    }
    bool logged_error(std::string_view fragment) { return server().log().contains("error", fragment); }

    frostvale_test::TestServer t_;
};

}  // namespace actions_test
