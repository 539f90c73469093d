/*
 * Starts a test server and prepares the world state that rule tests build on, with short helpers
 * to define nodes, wield stacks and read results back. Google Test builds a new fixture object for
 * each test, so every test gets its own server member and player. The constructor loads the map,
 * registers content and then brings the player online. The platform functions used here take no
 * server argument, so they rely on the test server being the running one.
 */
#pragma once
// A loaded all-air area around the origin, a few node and tool types, and one player online.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/dropped_item.hpp"
#include "engine/objects/objects.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace rules_test {

// Fills in the cracky group alone. The table is keyed by rating: t:stone has cracky 3 and so meets
// the 0.5 entry.
inline platform::ToolCaps pick_caps(int uses, int max_level) {
    platform::ToolCaps caps;
    caps.dig_caps["cracky"] = platform::DigCap{{{1, 2.0}, {2, 1.0}, {3, 0.5}}, uses, max_level};
    return caps;
}

class RulesFixture : public ::testing::Test {
protected:
    RulesFixture() {
        // Comes before any node is written, since a write to an unloaded position stores nothing.
        server().map().emerge_area({-16, -16, -16}, {31, 31, 31});
        define_node("t:stone", {{"cracky", 3}});
        define_node("t:dirt", {{"crumbly", 3}});
        platform::ItemDef pick;
        pick.tool_caps = pick_caps(10, 1);
        platform::define_tool("t:pick", pick);
        platform::define_craft_item("t:stick", {});

        auto& record = server().objects().create_player("ann");
        record.position = {0, 0, -3};
        server().objects().set_online(record, true);
        player = record.handle;
    }

    engine::Server& server() { return t_.server(); }
    // Looks the record up by handle at each call. The player must still be known to the server,
    // because the result is dereferenced.
    engine::PlayerRecord& ann() { return *server().objects().player(player); }

    // The edit callback sees the groups already set and can change them before the definition is
    // handed over. An empty callback is skipped, since calling an empty std::function throws.
    static void define_node(const std::string& name, platform::GroupRatings groups,
                            const std::function<void(platform::NodeDef&)>& edit = {}) {
        platform::NodeDef def;
        def.groups = std::move(groups);
        if (edit) edit(def);
        platform::define_node(name, std::move(def));
    }

    void wield(const std::string& itemstring) { platform::set_wielded_stack(player, platform::make_stack(itemstring)); }
    std::string name_at(const platform::Position& p) { return platform::read_node(p).name; }
    std::vector<platform::StackValue> main_list() {
        return platform::get_list_stacks(*platform::player_inventory(player), "main");
    }
    // Every dropped item lying in the world, as ItemStrings.
    std::vector<std::string> lying_items() {
        std::vector<std::string> items;
        for (auto handle : server().objects().all_entities()) {
            // Entities without a record, and those that are not dropped items, are passed over.
            if (auto* instance = platform::entity_record(handle))
                if (auto* item = engine::dropped_item_of(*instance)) items.push_back(item->carried_item);
        }
        return items;
    }

    frostvale_test::TestServer t_;
    platform::ObjectHandle player;
};

}  // namespace rules_test
