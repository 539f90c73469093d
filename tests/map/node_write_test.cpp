/*
 * Checks what writing, swapping, clearing, levelling and digging a single node do to the map and
 * which callbacks they run. The tests act through the platform functions, then read back through
 * them or look straight into the fixture's map for timers, loading and dirty blocks. Node types
 * must be defined before the write whose callbacks or level rules a test examines. Setup writes
 * also fill the callback log, so tests clear it just before the step they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content_ids.hpp"
#include "platform/node_metadata.hpp"
#include "tests/map/map_fixture.hpp"

using platform::NodeRecord;
using platform::Position;

namespace {

// Holds the callback log and a position that starts as loaded air. The callbacks made by
// define_logged capture this fixture and append to its log, so they must not run once the fixture
// is gone.
class NodeWriteTest : public frostvale_test::MapFixture {
protected:
    // A node type that records each callback as "<type>.<callback>" and what it saw then.
    void define_logged(const std::string& name) {
        platform::NodeDef def;
        // The callback gets only a position, so name_at reads the map at the moment of the call.
        // That turns the log into a record of whether the node had already changed.
        def.on_created = [this, name](const Position& p) { log.push_back(name + ".created " + name_at(p)); };
        def.on_removing = [this, name](const Position& p) { log.push_back(name + ".removing " + name_at(p)); };
        // By now the map holds the new node, so the old one is known only from the record. Its
        // param2 is logged too: {"t:a", 0, 5} gives "old=t:a/5".
        def.on_removed = [this, name](const Position& p, const NodeRecord& old) {
            log.push_back(name + ".removed " + name_at(p) + " old=" + old.name + "/" + std::to_string(old.param2));
        };
        platform::define_node(name, std::move(def));
    }

    std::vector<std::string> log;
    const Position at{2, 3, 4};
};

TEST_F(NodeWriteTest, WriteRunsRemovalAroundTheChangeThenCreation) {
    define_logged("t:a");
    define_logged("t:b");
    // The first write replaces air, which logs nothing, so it adds only "t:a.created". The 5 in
    // param2 lets the later removal entry prove that the whole old record was passed on.
    platform::write_node(at, {"t:a", 0, 5});
    platform::write_node(at, {"t:b", 0, 0});
    const std::vector<std::string> expected = {
        "t:a.created t:a",
        "t:a.removing t:a",           // before: the old node is still there
        "t:a.removed t:b old=t:a/5",  // after, with the old record
        "t:b.created t:b",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(NodeWriteTest, SwapRunsNoCallbacksAndKeepsMetaAndTimer) {
    define_logged("t:a");
    define_logged("t:b");
    platform::write_node(at, {"t:a"});
    log.clear();
    platform::set_text(platform::node_meta(at), "owner", "ann");
    platform::start_node_timer(at, 3);

    // All three fields differ from the old node, so the read below shows that params are replaced
    // along with the name while metadata and timer stay.
    platform::swap_node_keep_meta(at, {"t:b", 7, 9});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(platform::read_node(at), (NodeRecord{"t:b", 7, 9}));
    EXPECT_EQ(platform::get_text(platform::node_meta(at), "owner"), "ann");
    // The fatal check comes first because the next line dereferences the pointer.
    ASSERT_NE(map().timer(engine::to_node_pos(at)), nullptr);
    EXPECT_EQ(map().timer(engine::to_node_pos(at))->timeout, 3);
}

TEST_F(NodeWriteTest, WriteAndClearDropMetaAndTimer) {
    define_logged("t:a");
    // The write round runs first and leaves "t:a" in place; the clear round then starts with a
    // write over it. Metadata and timer are set anew each time, so neither round leans on the
    // other.
    for (bool clear : {false, true}) {
        platform::write_node(at, {"t:a"});
        platform::set_text(platform::node_meta(at), "owner", "ann");
        platform::start_node_timer(at, 3);
        // Drops the entries of the setup write, so log[0] and log[1] come from the clear or
        // rewrite being tested.
        log.clear();
        if (clear) platform::clear_node(at);
        else platform::write_node(at, {"t:a"});

        EXPECT_EQ(platform::get_text(platform::node_meta(at), "owner"), "") << "clear=" << clear;
        EXPECT_EQ(map().timer(engine::to_node_pos(at)), nullptr) << "clear=" << clear;
        EXPECT_EQ(name_at(at), clear ? "air" : "t:a");
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "t:a.removing t:a");
        // Writing the same type again still counts as a full replacement: removal runs, and the
        // map already shows the new "t:a" when it does.
        EXPECT_EQ(log[1], clear ? "t:a.removed air old=t:a/0" : "t:a.removed t:a old=t:a/0");
    }
}

TEST_F(NodeWriteTest, ReadGivesAFreshCopyAndParamsDefaultToZero) {
    define_plain("t:stone");
    platform::write_node(at, {"t:stone"});
    NodeRecord r = platform::read_node(at);
    EXPECT_EQ(r, (NodeRecord{"t:stone", 0, 0}));
    // Changing the returned record must not reach the map; only another write could do that.
    r.name = "air";
    r.param2 = 3;
    EXPECT_EQ(platform::read_node(at), (NodeRecord{"t:stone", 0, 0}));
}

TEST_F(NodeWriteTest, AliasedNamesAreStoredUnderTheirTarget) {
    define_plain("t:stone");
    platform::define_alias("old:stone", "t:stone");
    platform::write_node(at, {"old:stone"});
    EXPECT_EQ(name_at(at), "t:stone");
}

TEST_F(NodeWriteTest, SpaceNotLoadedReadsIgnoreAndTakesNoWrites) {
    define_logged("t:a");
    const Position far{500, 0, 0};
    const Position outside{0, 40000, 0};
    // Three ways to miss loaded space: a distant block, a height beyond the world, and an infinite
    // coordinate, which has no node at all.
    for (const Position& p : {far, outside, Position{0, 1.0 / 0.0, 0}}) {
        EXPECT_EQ(platform::read_node(p).name, "ignore");
        EXPECT_FALSE(platform::read_node_if_loaded(p).has_value());
        EXPECT_FALSE(platform::write_node(p, {"t:a"}));
        EXPECT_FALSE(platform::swap_node_keep_meta(p, {"t:a"}));
        platform::clear_node(p);
        EXPECT_FALSE(platform::set_text(platform::node_meta(p), "k", "v"));
        // Removing a key fails here as well, although on a loaded node removing an absent key
        // succeeds, as the last line of the test shows.
        EXPECT_FALSE(platform::set_text(platform::node_meta(p), "k", ""));
        EXPECT_EQ(platform::get_text(platform::node_meta(p), "k"), "");
        EXPECT_FALSE(platform::node_light(p).has_value());
    }
    EXPECT_TRUE(log.empty());
    // Reading and writing must not load the block as a side effect.
    EXPECT_FALSE(map().is_loaded({500, 0, 0}));
    EXPECT_EQ(platform::read_node_if_loaded(at), (NodeRecord{"air", 15, 0}));  // param1: lit by the open sky
    EXPECT_EQ(platform::node_light(at), 15);
    EXPECT_TRUE(platform::write_node(at, {"t:a"}));
    EXPECT_TRUE(platform::swap_node_keep_meta(at, {"t:a"}));
    EXPECT_TRUE(platform::set_text(platform::node_meta(at), "k", "v"));
    EXPECT_TRUE(platform::set_text(platform::node_meta(at), "absent", ""));  // already as asked
}

TEST_F(NodeWriteTest, IgnoreAndTheEmptyNameAreNeverWritten) {
    for (const char* name : {"ignore", ""}) {
        EXPECT_FALSE(platform::write_node(at, {name}));
        EXPECT_FALSE(platform::swap_node_keep_meta(at, {name}));
        EXPECT_EQ(name_at(at), "air") << '"' << name << '"';
    }
}

TEST_F(NodeWriteTest, WritesMarkTheBlockDirty) {
    // Clears marks left from setup, so the list compared below holds only the block touched by the
    // swap.
    for (auto& bp : map().dirty_blocks()) map().clear_dirty(bp);
    platform::swap_node_keep_meta(at, {"t:x"});
    EXPECT_EQ(map().dirty_blocks(), std::vector<engine::BlockPos>{engine::block_containing(engine::to_node_pos(at))});
}

TEST_F(NodeWriteTest, LevelsOfLeveledNodes) {
    platform::NodeDef snow;
    // The "leveled" box type is what makes this node keep a level in the low six bits of param2.
    snow.node_box = platform::BoxSpec{"leveled", {{-0.5, -0.5, -0.5, 0.5, -0.375, 0.5}}, {}, {}, {}};
    snow.initial_level = 7;
    platform::define_node("t:snow", snow);
    define_plain("t:stone");

    platform::write_node(at, {"t:snow"});
    EXPECT_EQ(platform::read_node_level(at), 7) << "a new node starts at its initial level";
    platform::write_node_level(at, 63);
    EXPECT_EQ(platform::read_node_level(at), 63);
    EXPECT_EQ(platform::read_node(at).param2 & 0x3f, 63);
    // Too high a level is clamped, not masked: 99 & 0x3f would give 35, but 63 is expected.
    platform::write_node_level(at, 99);
    EXPECT_EQ(platform::read_node_level(at), 63) << "levels stop at 63";

    // A param2 of 12 would read as level 12 if the type were not checked, so 0 shows that the
    // level functions look at the node type first.
    platform::write_node(at, {"t:stone", 0, 12});
    platform::write_node_level(at, 30);
    EXPECT_EQ(platform::read_node_level(at), 0);
    EXPECT_EQ(platform::read_node(at).param2, 12) << "other nodes keep their param2";
}

TEST_F(NodeWriteTest, DigAsWorldUsesTheTypesDigElseClears) {
    std::vector<std::string> digs;
    platform::NodeDef own;
    // A type's own handler takes the place of the default removal. This one only records the call,
    // so the node is still there afterwards. A false digger handle stands for the world.
    own.on_dig = [&](const Position&, const NodeRecord& n, platform::ObjectHandle digger) {
        digs.push_back(n.name + (digger ? " by someone" : " by the world"));
    };
    platform::define_node("t:own", own);
    define_plain("t:plain");

    platform::write_node(at, {"t:own"});
    platform::dig_node_as_world(at);
    EXPECT_EQ(digs, std::vector<std::string>{"t:own by the world"});
    EXPECT_EQ(name_at(at), "t:own");

    platform::write_node(at, {"t:plain"});
    platform::dig_node_as_world(at);
    EXPECT_EQ(name_at(at), "air");
}

}  // namespace
