/*
 * Checks that a map block survives being turned into bytes and back, and that bytes which are not
 * a whole block are refused. Most tests call encode_block and decode_block directly on a block
 * built in memory; the last two go through the map and the world database, where loading decodes
 * and unloading saves. The registry takes part in both directions because content ids are written
 * so that they can be resolved anew on reading. sample() supplies the shared test block, so a
 * change to it also changes the fixed size and hash expected below.
 */
#include "engine/map/block_codec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/content/content_ids.hpp"
#include "engine/core/log.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/storage/world_database.hpp"
#include "tests/map/map_fixture.hpp"

using engine::BlockPos;
using engine::MapBlock;

namespace {

class BlockCodecTest : public frostvale_test::MapFixture {
protected:
    // A block with a bit of everything the stored form holds.
    MapBlock sample() {
        // The values come in long runs: stone up to node 1999, param1 rising to 7 and param2 to 4
        // at node 4095. The last node is the chest, so its metadata and timer sit at the highest
        // index.
        MapBlock b;
        b.pos = {1, -2, 3};
        const auto stone = registry().content_id("t:stone");
        const auto chest = registry().content_id("t:chest");
        for (int i = 0; i < engine::block_volume; ++i) {
            b.content[i] = i < 2000 ? stone : engine::content_air;
            b.param1[i] = static_cast<std::uint8_t>(i / 512);
            b.param2[i] = static_cast<std::uint8_t>(i / 1000);
        }
        b.content[4095] = chest;
        engine::NodeMetaData& m = b.meta[4095];
        m.fields["owner"] = "ann";
        // The explicit length of 12 keeps what follows the zero byte; without it the string would
        // end after the newline.
        m.fields["text"] = std::string("line\n\0bytes\xff", 12);
        // An empty slot, a plain stack, and one with the largest 16-bit value and quotes in its
        // text.
        m.lists["main"] = {{}, {"t:torch", 99, 0, ""}, {"t:pick", 1, 65535, "worn \"x\""}};
        b.timers[4095] = {2.5, 0.75};
        b.stored_objects.push_back({"t:sled", {1.5, -2, 3.25}, {0, 1, 0}, 0.5, 7, "saved\ntext", 1234});
        return b;
    }

    // The size checks are ASSERTs because the loops after them look up b by a's keys and indexes.
    // A failed ASSERT leaves only this helper, not the test that called it. The dirty flag is not
    // compared here.
    static void expect_same(const MapBlock& a, const MapBlock& b) {
        EXPECT_EQ(a.pos, b.pos);
        EXPECT_EQ(a.content, b.content);
        EXPECT_EQ(a.param1, b.param1);
        EXPECT_EQ(a.param2, b.param2);
        ASSERT_EQ(a.meta.size(), b.meta.size());
        for (const auto& [i, m] : a.meta) {
            EXPECT_EQ(m.fields, b.meta.at(i).fields);
            EXPECT_EQ(m.lists, b.meta.at(i).lists);
        }
        ASSERT_EQ(a.timers.size(), b.timers.size());
        for (const auto& [i, t] : a.timers) {
            EXPECT_EQ(t.timeout, b.timers.at(i).timeout);
            EXPECT_EQ(t.elapsed, b.timers.at(i).elapsed);
        }
        ASSERT_EQ(a.stored_objects.size(), b.stored_objects.size());
        for (std::size_t i = 0; i < a.stored_objects.size(); ++i) {
            const auto &x = a.stored_objects[i], &y = b.stored_objects[i];
            EXPECT_EQ(x.entity_name, y.entity_name);
            EXPECT_EQ(x.pos, y.pos);
            EXPECT_EQ(x.velocity, y.velocity);
            EXPECT_EQ(x.yaw, y.yaw);
            EXPECT_EQ(x.hp, y.hp);
            EXPECT_EQ(x.saved_text, y.saved_text);
            EXPECT_EQ(x.stored_at, y.stored_at);
        }
    }
};

TEST_F(BlockCodecTest, RoundTripKeepsEverything) {
    const MapBlock original = sample();
    const std::string data = engine::encode_block(original, registry());
    const auto decoded = engine::decode_block(data, original.pos, registry());
    ASSERT_TRUE(decoded.has_value());
    expect_same(original, *decoded);
    EXPECT_FALSE(decoded->dirty);
    // param1 and param2 alone are 8192 bytes when written node by node.
    EXPECT_LT(data.size(), 1000u) << "runs of equal values are stored once";
}

TEST_F(BlockCodecTest, StoredObjectsBeyondTheWorldComeBackInside) {
    MapBlock b;
    // Only values out of range are pulled in: 1e300 becomes the limit of its sign, while 2 and -5
    // come back as they were.
    b.stored_objects.push_back({"t:sled", {1e300, -1e300, 2}, {1e300, -5, 0}, 0, 1, "", 0});
    const auto decoded = engine::decode_block(engine::encode_block(b, registry()), {}, registry());
    ASSERT_TRUE(decoded.has_value());
    const auto& o = decoded->stored_objects.at(0);
    EXPECT_EQ(o.pos, (platform::Position{engine::map_limit, -engine::map_limit, 2}));
    EXPECT_EQ(o.velocity, (platform::Vector{engine::max_speed, -5, 0}));
}

// Worlds written before stay readable and blocks written now read the same elsewhere: the bytes
// of a varied block do not change.
TEST_F(BlockCodecTest, TheStoredFormStaysByteForByte) {
    MapBlock b = sample();
    const platform::ContentId ids[] = {registry().content_id("t:stone"), registry().content_id("t:chest"),
                                       engine::content_air, registry().content_id("t:torch")};
    // The standard fixes the sequence of mt19937 for a given seed, and plain % keeps it the same
    // everywhere, which the library's distributions do not promise. One more draw, or draws in
    // another order, gives a different block and so a different hash.
    std::mt19937 rng(9);
    for (int i = 0; i < engine::block_volume; i += 1 + static_cast<int>(rng() % 40)) {
        // Runs are up to 70 nodes long but start at most 40 apart, so later ones often overwrite
        // the tail of earlier ones. At i = 15 the id is ids[(15 / 7) % 4] = ids[2], air, and
        // param2 is 15 % 3 = 0.
        const int run = 1 + static_cast<int>(rng() % 70);
        for (int k = i; k < std::min(i + run, engine::block_volume); ++k) {
            b.content[k] = ids[(i / 7) % 4];
            b.param2[k] = static_cast<std::uint8_t>(i % 3);
        }
    }
    const std::string bytes = engine::encode_block(b, registry());
    std::uint64_t h = 14695981039346656037ull;
    // The multiplication after each byte makes the result depend on the order of the bytes too.
    // Reading them as unsigned char keeps a byte such as 0xff from being sign-extended to 64 bits.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    EXPECT_EQ(bytes.size(), 1082u);
    EXPECT_EQ(h, 10844866128703749158ull);
}

TEST_F(BlockCodecTest, NamesAreResolvedAgainWhenRead) {
    MapBlock b;
    b.content.fill(registry().content_id("old:stone"));
    // Encoding comes before the alias exists, so the data can only carry the old name; the alias
    // has to be applied while decoding.
    const std::string data = engine::encode_block(b, registry());
    platform::define_node("t:stone", {});
    platform::define_alias("old:stone", "t:stone");
    const auto decoded = engine::decode_block(data, {}, registry());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(registry().content_name(decoded->content[0]), "t:stone");
}

TEST_F(BlockCodecTest, DamagedDataDecodesToNothing) {
    const std::string data = engine::encode_block(sample(), registry());
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = data;
        // Each branch really changes the data: the new length is always below the old one, and the
        // xor value lies in 1 to 255, never 0, so the byte cannot stay as it was.
        switch (round % 3) {
            case 0: damaged.resize(rng() % data.size()); break;                                 // cut short
            case 1: damaged[rng() % data.size()] ^= static_cast<char>(1 + rng() % 255); break;  // one byte changed
            case 2: damaged.insert(rng() % data.size(), 1, static_cast<char>(rng())); break;    // one byte added
        }
        EXPECT_FALSE(engine::decode_block(damaged, {}, registry()).has_value()) << "round " << round;
    }
    for (const std::string& garbage : {std::string(), std::string("FVBK"), std::string(5000, '\0')})
        EXPECT_FALSE(engine::decode_block(garbage, {}, registry()).has_value());
}

TEST_F(BlockCodecTest, UnreadableStoredBlockIsReportedOnceAndNeverWritten) {
    // Far from the blocks the fixture loads, so load_block has to go to the database for it.
    const BlockPos bp{40, 0, 0};
    const std::string garbage = "not a block";
    ASSERT_TRUE(server().database().save_blocks({{engine::block_key(bp), garbage}}));

    EXPECT_EQ(map().load_block(bp), nullptr);
    // Emerging must not put a fresh block over stored data that could not be read.
    EXPECT_EQ(map().emerge_block(bp), nullptr);
    EXPECT_TRUE(map().is_unreadable(bp));
    EXPECT_TRUE(server().log().contains("error", "(40,0,0)"));

    map().create_block(bp);  // even a block made in its place is never saved
    const auto dirty = map().dirty_blocks();
    EXPECT_EQ(std::count(dirty.begin(), dirty.end(), bp), 0);
    // Unloading is when a changed block gets written, so the stored bytes are compared only after
    // it.
    map().unload_block(bp);
    EXPECT_EQ(server().database().load_block(engine::block_key(bp)).data, garbage);
}

TEST_F(BlockCodecTest, UnloadWritesAChangedBlockAndLoadReadsItBack) {
    const BlockPos bp{0, 0, 0};
    platform::write_node({3, 3, 3}, {"t:stone", 0, 4});
    map().unload_block(bp);
    // Reading "ignore" shows that the block has left memory, so the node read after load_block
    // must come from the database.
    EXPECT_EQ(platform::read_node({3, 3, 3}).name, "ignore");
    ASSERT_NE(map().load_block(bp), nullptr);
    EXPECT_EQ(platform::read_node({3, 3, 3}), (platform::NodeRecord{"t:stone", 0, 4}));
    EXPECT_FALSE(map().block(bp)->dirty);
}

}  // namespace
