// Generated water and lava stay as the generator made them until a node beside them is written.
#include <gtest/gtest.h>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/world/liquid_flow.hpp"
#include "mods/modules.hpp"
#include "platform/hooks.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

TEST(GeneratedLiquid, WaitsUntilANodeBesideItIsWritten) {
    frostvale_test::TestServer t(mods::game_modules(), frostvale_test::fresh_world_dir(), {{"fixed_map_seed", "1"}});
    engine::Server& server = t.server();
    server.map().emerge_area({-32, -112, -32}, {127, 47, 47});
    // Held by reference, so the check after the write sees the queue as it is then.
    const auto& queue = engine::liquid_state(server).queue;
    EXPECT_TRUE(queue.empty()) << "the generator and the chunk passes queue nothing";

    // A node written on a water surface queues the water.
    const platform::ContentId water = server.registry().content_id("default:water_source");
    const platform::ContentId air = server.registry().content_id("air");
    for (int z = -32; z <= 47; ++z)
        for (int x = -32; x <= 127; ++x)
            for (int y = 46; y > -112; --y) {
                // Columns are searched from the top, and y starts at 46 so that y + 1 stays inside
                // the emerged area. Air right above is required because the stone goes there and
                // leaves the water itself untouched.
                if (server.map().content_at({x, y, z}) != water || server.map().content_at({x, y + 1, z}) != air)
                    continue;
                platform::write_node({double(x), double(y + 1), double(z)}, {"default:stone"});
                EXPECT_FALSE(queue.empty()) << "the water beside the written node waits for the flow";
                return;
            }
    // Reached only when no column has such a surface; without this the test would pass having
    // checked nothing.
    ADD_FAILURE() << "no water surface in the area";
}

TEST(GeneratedLiquid, WhatTheChunkPassesWriteIsPartOfTheGeneratedLand) {
    frostvale_test::TestServer t(mods::game_modules(), frostvale_test::fresh_world_dir(), {{"fixed_map_seed", "1"}});
    platform::Position written;
    // Registered before the emerge so that it runs for the chunk the emerge makes. That chunk
    // spans 368 to 447 in x and z and -32 to 47 in y, so the water goes to (376, 39, 376).
    platform::on_chunk_generated([&](const platform::Position& min, const platform::Position& max, std::uint64_t) {
        written = {min.x + 8, max.y - 8, min.z + 8};  // in the chunk's air
        platform::write_node(written, {"default:water_source"});
    });
    t.server().map().emerge_area({400, 0, 400}, {400, 0, 400});
    // Checked first, because an empty queue proves nothing unless the water was really written.
    ASSERT_EQ(platform::read_node(written).name, "default:water_source");
    EXPECT_TRUE(engine::liquid_state(t.server()).queue.empty());
}

}  // namespace
