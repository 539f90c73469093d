// The whole game makes the same cold land for a seed: a digest of every node (content name,
// light, param2) of two chunks where the snow-biome pass freezes water and covers the ground,
// taken once and kept here. How the winter pass reaches the chunk and when the chunk is lit may
// change; what it makes may not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/modules.hpp"
#include "tests/support/test_server.hpp"

namespace {

std::uint64_t fnv(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull; }

std::uint64_t digest_of_loaded(engine::Server& server) {
    std::vector<engine::BlockPos> blocks = server.map().loaded_blocks();
    std::sort(blocks.begin(), blocks.end());
    std::uint64_t h = 14695981039346656037ull;
    for (const engine::BlockPos& bp : blocks) {
        const engine::MapBlock& b = *server.map().block(bp);
        h = fnv(h, std::uint64_t(std::uint32_t(bp.x)) << 32 | std::uint32_t(bp.z));
        h = fnv(h, std::uint64_t(std::uint32_t(bp.y)));
        for (int i = 0; i < engine::block_volume; ++i) {
            for (const char c : server.registry().content_name(b.content[i])) h = fnv(h, std::uint64_t(c));
            h = fnv(h, std::uint64_t(b.param1[i]) << 8 | b.param2[i]);
        }
    }
    return h;
}

TEST(GeneratedLand, TheWinterPassMakesTheSameColdLandForASeed) {
    frostvale_test::TestServer t(mods::game_modules(), frostvale_test::fresh_world_dir(), {{"fixed_map_seed", "2"}});
    t.server().map().emerge_area({208, -32, -192}, {367, 47, -113});
    EXPECT_EQ(t.server().map().loaded_blocks().size(), 250u);
    std::size_t frozen = 0, covered = 0;
    const platform::ContentId ice = t.server().registry().content_id("default:ice");
    const platform::ContentId snow = t.server().registry().content_id("default:snow");
    for (const engine::BlockPos& bp : t.server().map().loaded_blocks())
        for (const platform::ContentId c : t.server().map().block(bp)->content) {
            frozen += c == ice;
            covered += c == snow;
        }
    EXPECT_GT(frozen, 0u);
    EXPECT_GT(covered, 0u);
    EXPECT_EQ(digest_of_loaded(t.server()), 10609060206219614857ull);
}

}  // namespace
