// The whole game generates exactly the same land for a seed: a digest of every node (name,
// light, param2), the metadata and the timers of a generated area, taken once and kept here.
// Work on the generator, the light or the map must leave it unchanged. It last changed when the
// winter package joined the game (its snow-biome pass, its nodes and its layered snow).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/modules.hpp"
#include "tests/support/test_server.hpp"

namespace {

class Digest {
public:
    void add(std::uint64_t v) {
        h_ ^= v;
        h_ *= 1099511628211ull;
    }
    void add(std::string_view s) {
        for (unsigned char c : s) add(std::uint64_t{c});
        add(0xFFull);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

std::uint64_t digest_of_loaded(engine::Server& server) {
    std::vector<std::uint64_t> name_digest;
    for (platform::ContentId id = 0; id < server.registry().content_count(); ++id) {
        Digest d;
        d.add(server.registry().content_name(id));
        name_digest.push_back(d.value());
    }
    std::vector<engine::BlockPos> blocks = server.map().loaded_blocks();
    std::sort(blocks.begin(), blocks.end());
    Digest d;
    for (const engine::BlockPos& bp : blocks) {
        const engine::MapBlock& b = *server.map().block(bp);
        d.add(std::uint64_t(std::uint32_t(bp.x)) << 32 | std::uint32_t(bp.y));
        d.add(std::uint64_t(std::uint32_t(bp.z)));
        for (int i = 0; i < engine::block_volume; ++i)
            d.add(name_digest.at(b.content[i]) ^ (std::uint64_t(b.param1[i]) << 8 | b.param2[i]));
        d.add(b.meta.size());
        d.add(b.timers.size());
    }
    return d.value();
}

TEST(GeneratedLand, TheGameMakesTheSameAreaForASeed) {
    frostvale_test::TestServer t(mods::game_modules(), frostvale_test::fresh_world_dir(), {{"fixed_map_seed", "1"}});
    // Two chunks side by side at the surface and the two below them: land, water, trees, ores.
    t.server().map().emerge_area({-32, -112, -32}, {127, 47, 47});
    const std::size_t loaded = t.server().map().loaded_blocks().size();
    EXPECT_EQ(loaded, 500u);
    EXPECT_EQ(digest_of_loaded(t.server()), 7235808589231225728ull);
    // The area is worth its digest: it holds trees, leaves, water and lit and dark nodes.
    for (const char* name : {"default:tree", "default:leaves", "default:water_source", "default:stone_with_coal"}) {
        std::size_t n = 0;
        const platform::ContentId id = t.server().registry().content_id(name);
        for (const engine::BlockPos& bp : t.server().map().loaded_blocks())
            for (platform::ContentId c : t.server().map().block(bp)->content) n += c == id;
        EXPECT_GT(n, 0u) << name;
    }
}

}  // namespace
