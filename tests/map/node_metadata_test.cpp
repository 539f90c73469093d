/*
 * Checks the key and value store, inventory lists and timer attached to a node. Values go in
 * through the platform functions and are read back there, while the engine's map is asked directly
 * where the test is about what is really kept: whether a store exists, whether its block is dirty,
 * what the timer holds. Numbers and text share the same keys, so a number can be read as text and
 * text as a number.
 */
#include "platform/node_metadata.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/inventory.hpp"
#include "tests/map/map_fixture.hpp"

using platform::Position;

namespace {

class NodeMetadataTest : public frostvale_test::MapFixture {
protected:
    const Position at{1, 2, 3};
    platform::NodeMeta meta() { return platform::node_meta(at); }
};

TEST_F(NodeMetadataTest, KeysNeverSetReadEmptyAndZero) {
    EXPECT_EQ(platform::get_text(meta(), "missing"), "");
    EXPECT_EQ(platform::get_integer(meta(), "missing"), 0);
    EXPECT_EQ(platform::get_number(meta(), "missing"), 0);
    // Passing false asks only for a store that already exists, so the check itself does not create
    // one.
    EXPECT_EQ(map().meta(engine::to_node_pos(at), false), nullptr) << "reading creates nothing";
}

TEST_F(NodeMetadataTest, NumbersStoredAsTextReadBackExactly) {
    // Values such as 1.0 / 3 need up to 17 significant digits to come back as the same double;
    // 5e-324 is the smallest one above zero.
    for (double v : {1.0 / 3, 0.1, -2.5, 1e300, 5e-324, 42.0, -0.0, 123456789012.0}) {
        platform::set_text(meta(), "n", v);
        EXPECT_EQ(platform::get_number(meta(), "n"), v) << platform::get_text(meta(), "n");
    }
    platform::set_text(meta(), "n", 3.0);
    EXPECT_EQ(platform::get_text(meta(), "n"), "3");
    platform::set_number(meta(), "n", 0.25);
    EXPECT_EQ(platform::get_text(meta(), "n"), "0.25");
    // Outside the range of 32 bits, so it must be kept as a 64-bit integer on the whole way.
    platform::set_integer(meta(), "i", -9000000000);
    EXPECT_EQ(platform::get_integer(meta(), "i"), -9000000000);
}

TEST_F(NodeMetadataTest, TextIsParsedAsAWholeNumber) {
    struct Case {
        const char* text;
        std::int64_t integer;
        double number;
    };
    // Spaces around a number are allowed, but any other leftover makes the whole text 0, as in
    // "12abc". Integers drop the fraction towards zero: -3.5 gives -3. "1e400" is too large for a
    // double: the number reads as infinity and the integer as 0.
    const Case cases[] = {
        {"12", 12, 12},      {" 7 ", 7, 7},          {"12.75", 12, 12.75}, {"-3.5", -3, -3.5},
        {"1e3", 1000, 1000}, {"12abc", 0, 0},        {"abc", 0, 0},        {"", 0, 0},
        {"+4", 4, 4},        {"1e400", 0, HUGE_VAL}, {"0x10", 0, 0},
    };
    for (const Case& c : cases) {
        platform::set_text(meta(), "k", c.text);
        EXPECT_EQ(platform::get_integer(meta(), "k"), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(platform::get_number(meta(), "k"), c.number) << '"' << c.text << '"';
    }
}

TEST_F(NodeMetadataTest, EmptyTextRemovesTheKeyAndAnEmptyStoreGoes) {
    platform::set_text(meta(), "owner", "ann");
    // "owner" was the only key, so with it the store itself has to go.
    platform::set_text(meta(), "owner", "");
    EXPECT_EQ(map().meta(engine::to_node_pos(at), false), nullptr);
}

TEST_F(NodeMetadataTest, ExportAndImportCopyKeysAndLists) {
    platform::set_text(meta(), "owner", "ann");
    const auto inv = platform::meta_inventory(meta());
    EXPECT_EQ(inv, (platform::Inventory{platform::Inventory::Owner::node, "", at}));
    platform::set_list_size(inv, "main", 2);
    platform::set_slot(inv, "main", 2, platform::StackValue{"t:torch", 5, 0, "x"});

    const platform::NodeMetaSnapshot copy = platform::export_meta(meta());
    EXPECT_EQ(copy.fields.at("owner"), "ann");
    ASSERT_EQ(copy.lists.at("main").size(), 2u);

    const Position other{4, 2, 3};
    // The key is absent from the copy, so it tells replacing apart from merging.
    platform::set_text(platform::node_meta(other), "stale", "yes");
    platform::import_meta(platform::node_meta(other), copy);
    EXPECT_EQ(platform::export_meta(platform::node_meta(other)), copy);
    EXPECT_EQ(platform::get_text(platform::node_meta(other), "stale"), "") << "import replaces every key";

    // Importing an empty snapshot clears the target.
    platform::import_meta(platform::node_meta(other), {});
    EXPECT_TRUE(platform::export_meta(platform::node_meta(other)).empty());
}

TEST_F(NodeMetadataTest, WritesMarkTheBlockDirty) {
    // Blocks may already be dirty from the setup; clearing them first makes the count below stand
    // for this one write.
    for (auto& bp : map().dirty_blocks()) map().clear_dirty(bp);
    platform::set_integer(meta(), "k", 1);
    EXPECT_EQ(map().dirty_blocks().size(), 1u);
}

TEST_F(NodeMetadataTest, TimerIsStoredWithTheNode) {
    platform::start_node_timer(at, 2.5);
    const engine::NodeTimer* timer = map().timer(engine::to_node_pos(at));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->timeout, 2.5);
    EXPECT_EQ(timer->elapsed, 0);
    // NaN is refused and the running timer keeps its period instead of being stopped or restarted
    // with it.
    platform::start_node_timer(at, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(map().timer(engine::to_node_pos(at))->timeout, 2.5) << "a bad period changes nothing";
}

}  // namespace
