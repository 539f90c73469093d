/*
 * Runs the beds module on a test server and checks placing, digging, sleeping, skipping the night
 * and respawning. Players act through the same action calls throughout, and the tests then step
 * the server so that timed work can happen before they read nodes, metadata, chat or the clock.
 * Who sleeps is visible in two places, the bed's metadata and the module's sleepers table, and the
 * tests check that they agree after clicks, moves, digs and a restart. A second fixture writes the
 * spawn file before the server starts, to check how stored spawns are read.
 */
#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <sstream>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/beds/beds.hpp"
#include "mods/default/default.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"
#include "platform/value.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::Position;

// The restart test and the stored-spawn fixture pass this same list, so their servers know the
// same nodes as the first one.
std::vector<engine::ModuleEntry> bed_modules() {
    return {{"default", {}, mods::load_default}, {"beds", {}, mods::load_beds}};
}

// Reads the bytes unchanged, as one test compares the file with the exact text it wrote. A file
// that cannot be opened gives an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The base module and the beds on a stone floor at y 200; beds at (0,201,0) and (4,201,0),
// both facing +z (their tops at z 1).
class Beds : public ::testing::Test {
protected:
    Beds() : t_(bed_modules()) { build(); }

    void build() {
        // The area is loaded before the floor is written into it; it also holds the cells above
        // where beds and players go.
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        for (int x = -6; x <= 6; ++x)
            for (int z = -6; z <= 6; ++z) platform::write_node({double(x), 200, double(z)}, {"default:stone"});
    }
    // The default feet are within reach of both beds the tests use, at x 0 and 4.
    platform::ObjectHandle join(const std::string& name, const Position& feet = {2, 200.5, -2}) {
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns a handle.
        EXPECT_TRUE(actions::join(t_.server(), name).ok);
        EXPECT_TRUE(actions::move_to(t_.server(), name, feet).ok);
        return platform::find_player(name);
    }
    // Writes both halves straight into the map, without the placing rules. param2 0 means facing
    // +z, so a bed at (4,201,0) has its top at (4,201,1).
    void place_bed(const Position& at, const std::string& colour = "red") {
        platform::write_node(at, {"beds:bed_bottom_" + colour, 0, 0});
        platform::write_node(at + Position{0, 0, 1}, {"beds:bed_top_" + colour, 0, 0});
    }
    // True means that the action was accepted, not that the player lay down: a click on a taken
    // bed also returns true.
    bool click(const std::string& name, const Position& bed) {
        return actions::place(t_.server(), name, bed, {0, 1, 0}).ok;
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole step, so a product just under a whole number
        // loses none: 2.1 seconds give 21 steps of 0.1.
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) t_.server().step(0.1);
    }
    // The name kept in the bottom half's metadata, or an empty string when nobody lies there.
    static std::string lying(const Position& bed) { return platform::get_text(platform::node_meta(bed), "player"); }
    // Counts over the whole chat kept for the player, so a second message would show as 2. The
    // player must be online, as the lookup result is used unchecked.
    int good_nights(const std::string& name) {
        int n = 0;
        for (const auto& line : t_.server().objects().player_by_name(name)->view.chat.entries())
            if (line.text == "Good night!!!") ++n;
        return n;
    }
    std::filesystem::path spawn_file() const { return t_.dir() / "beds_player_spawns"; }

    frostvale_test::TestServer t_;
};

TEST_F(Beds, ABedIsPlacedOnlyWhereItsTopFits) {
    const platform::ObjectHandle ann = join("ann", {0, 200.5, -3});
    // Blocks the cell that the top half would need.
    platform::write_node({0, 201, 1}, {"default:stone"});
    platform::set_wielded_stack(ann, platform::make_stack("beds:bed_red"));
    ASSERT_TRUE(actions::place(t_.server(), "ann", {0, 200, 0}, {0, 1, 0}).ok);
    EXPECT_EQ(platform::read_node({0, 201, 0}).name, "air");
    // The refused bed stays in the hand, although the place action itself succeeded. The stack set
    // as beds:bed_red compares equal to one named beds:bed_bottom_red.
    EXPECT_EQ(platform::wielded_stack(ann), platform::make_stack("beds:bed_bottom_red"));

    // With the cell free, the same click places both halves and uses up the item.
    platform::clear_node({0, 201, 1});
    ASSERT_TRUE(actions::place(t_.server(), "ann", {0, 200, 0}, {0, 1, 0}).ok);
    EXPECT_EQ(platform::read_node({0, 201, 0}).name, "beds:bed_bottom_red");
    EXPECT_EQ(platform::read_node({0, 201, 0}).param2, 0);
    EXPECT_EQ(platform::read_node({0, 201, 1}).name, "beds:bed_top_red");
    EXPECT_EQ(platform::read_node({0, 201, 1}).param2, 0);
    EXPECT_TRUE(platform::wielded_stack(ann).empty());
}

TEST_F(Beds, DiggingTheBottomTakesOnlyItsOwnTop) {
    join("ann", {0, 200.5, -3});
    place_bed({0, 201, 0});
    ASSERT_TRUE(actions::dig(t_.server(), "ann", {0, 201, 0}).ok);
    EXPECT_EQ(platform::read_node({0, 201, 1}).name, "air");

    // A red bottom with a blue top is no pair, so digging the bottom must leave the blue half
    // standing.
    platform::write_node({0, 201, 0}, {"beds:bed_bottom_red", 0, 0});
    platform::write_node({0, 201, 1}, {"beds:bed_top_blue", 0, 0});
    ASSERT_TRUE(actions::dig(t_.server(), "ann", {0, 201, 0}).ok);
    EXPECT_EQ(platform::read_node({0, 201, 1}).name, "beds:bed_top_blue");
}

// One bed is one item: the top cannot be pointed at, whatever removes a half takes the other,
// and a dig of either yields one bed.
TEST_F(Beds, TheTwoHalvesGoTogetherAndYieldOneBed) {
    const platform::ObjectHandle ann = join("ann", {0, 200.5, -2});
    const platform::Inventory inv = *platform::player_inventory(ann);
    // Counts dropped bed stacks within 4 nodes. Players have no entity record and other entities
    // hold another type, so both null checks are needed to skip them.
    const auto beds_lying = [] {
        int n = 0;
        for (auto object : platform::objects_in_radius({0, 201, 0}, 4))
            if (auto* record = platform::entity_record(object))
                if (auto* item = std::any_cast<platform::DroppedItem>(&record->own))
                    n += platform::make_stack(item->carried_item).name == "beds:bed_bottom_red";
        return n;
    };
    const auto bed_gone = [] {
        return platform::read_node({0, 201, 0}).name == "air" && platform::read_node({0, 201, 1}).name == "air";
    };

    place_bed({0, 201, 0});
    for (const char* verb : {"dig", "use", "place", "punch"}) {
        // verb is a C string, so it is compared as std::string; == on two pointers would compare
        // addresses.
        const auto answer = verb == std::string("dig")     ? actions::dig(t_.server(), "ann", {0, 201, 1})
                            : verb == std::string("use")   ? actions::use(t_.server(), "ann", {0, 201, 1}, {0, 1, 0})
                            : verb == std::string("place") ? actions::place(t_.server(), "ann", {0, 201, 1}, {0, 1, 0})
                                                           : actions::punch(t_.server(), "ann", {0, 201, 1});
        EXPECT_FALSE(answer.ok) << verb;
        EXPECT_EQ(answer.message, "beds:bed_top_red at (0,201,1) cannot be pointed at") << verb;
    }
    EXPECT_TRUE(platform::list_is_empty(inv, "main"));

    platform::dig_node_as_world({0, 201, 1});  // as bones do where a player died on the top
    EXPECT_TRUE(bed_gone());
    EXPECT_EQ(beds_lying(), 1);

    place_bed({0, 201, 0});
    platform::write_node({0, 201, 1}, {"default:stone"});  // overwritten: the bottom goes too
    EXPECT_EQ(platform::read_node({0, 201, 0}).name, "air");

    // A top whose bottom was turned away is left alone and yields nothing.
    place_bed({0, 201, 0});
    // Turned to param2 1, the bottom no longer has its top at (0,201,1), though it is still a red
    // bed. The count below stays at the 1 item from the first dig, so neither the overwrite nor
    // this dig yielded a bed.
    platform::swap_node_keep_meta({0, 201, 0}, {"beds:bed_bottom_red", 0, 1});
    platform::dig_node_as_world({0, 201, 1});
    EXPECT_EQ(platform::read_node({0, 201, 0}).name, "beds:bed_bottom_red");
    EXPECT_EQ(beds_lying(), 1);
}

TEST_F(Beds, LyingDownAndGettingUp) {
    const platform::ObjectHandle ann = join("ann");
    place_bed({0, 201, 0});
    ASSERT_TRUE(click("ann", {0, 201, 0}));
    // A sleeper is put at the top half's x and z: the bed at z 0 gives z 1.
    EXPECT_EQ(platform::object_position(ann), (Position{0, 200.5, 1}));
    EXPECT_EQ(lying({0, 201, 0}), "ann");
    EXPECT_EQ(mods::beds().sleepers.size(), 1u);

    join("bob");
    ASSERT_TRUE(click("bob", {0, 201, 0}));  // taken: nothing happens
    EXPECT_EQ(lying({0, 201, 0}), "ann");

    // The sleeper's own second click gets them up, one node to the side at x -1, and clears both
    // the metadata and the sleepers entry.
    ASSERT_TRUE(click("ann", {0, 201, 0}));
    EXPECT_EQ(platform::object_position(ann), (Position{-1, 200.5, 1}));
    EXPECT_EQ(lying({0, 201, 0}), "");
    EXPECT_TRUE(mods::beds().sleepers.empty());
}

TEST_F(Beds, EveryoneAsleepAtNightSkipsToMorningAndRecordsSpawns) {
    join("ann");
    join("bob");
    place_bed({0, 201, 0});
    place_bed({4, 201, 0});
    platform::set_time_of_day(0.9);
    ASSERT_TRUE(click("ann", {0, 201, 0}));
    run(2.1);
    EXPECT_EQ(good_nights("ann"), 0);  // one of two asleep
    ASSERT_TRUE(click("bob", {4, 201, 0}));
    // 2.1 seconds after the last player lies down the message is there; another 2.1 seconds are
    // run before the clock is read.
    run(2.1);
    EXPECT_EQ(good_nights("ann"), 1);
    EXPECT_EQ(good_nights("bob"), 1);
    run(2.1);
    EXPECT_NEAR(platform::time_of_day(), 0.23, 0.005);

    const auto stored = platform::deserialize_value(read_file(spawn_file()));
    ASSERT_TRUE(stored && stored->is_table());
    // The stored spawns match where the two lay: ann at z 1 beside a bottom at z 0, bob at x 4.
    EXPECT_EQ(stored->get("ann").get("z").as_number(), 1);
    EXPECT_EQ(stored->get("bob").get("x").as_number(), 4);
    EXPECT_EQ(good_nights("ann"), 1);  // morning now: no second skip
}

TEST_F(Beds, NoSkipByDay) {
    join("ann");
    place_bed({0, 201, 0});
    platform::set_time_of_day(0.5);
    ASSERT_TRUE(click("ann", {0, 201, 0}));
    // Nearly twice the time that was enough for the message at night.
    run(4.1);
    EXPECT_EQ(good_nights("ann"), 0);
}

TEST_F(Beds, ABedLeftByWalkingOffOrDiggingNoLongerCounts) {
    const platform::ObjectHandle ann = join("ann");
    join("bob");
    place_bed({0, 201, 0});
    place_bed({4, 201, 0});
    platform::set_time_of_day(0.1);
    ASSERT_TRUE(click("ann", {0, 201, 0}));
    // Moves ann off without a click, so it is the server steps that must notice and clear the
    // mark; after that bob can take the bed.
    platform::set_object_position(ann, {-3, 200.5, -3});
    run(1.1);
    EXPECT_EQ(lying({0, 201, 0}), "");
    ASSERT_TRUE(click("bob", {0, 201, 0}));
    EXPECT_EQ(lying({0, 201, 0}), "bob");

    // Bob's bed is dug from under him; Ann alone in the other bed does not make everyone.
    platform::dig_node_as_world({0, 201, 0});
    platform::set_object_position(ann, {2, 200.5, -2});  // back within reach
    ASSERT_TRUE(click("ann", {4, 201, 0}));
    run(2.1);
    EXPECT_EQ(good_nights("ann"), 0);
    // Once bob has left, ann is everyone, and the skip comes without another click from her.
    ASSERT_TRUE(actions::leave(t_.server(), "bob").ok);
    run(2.1);
    EXPECT_EQ(good_nights("ann"), 1);
}

TEST_F(Beds, OnePlayerInTwoBedsCountsOnce) {
    join("ann");
    join("bob");
    place_bed({0, 201, 0});
    place_bed({4, 201, 0});
    platform::set_time_of_day(0.1);
    ASSERT_TRUE(click("ann", {0, 201, 0}));
    // Moving to the second bed must free the first. If both beds counted, ann alone would make two
    // sleepers for two players.
    ASSERT_TRUE(click("ann", {4, 201, 0}));
    EXPECT_EQ(lying({0, 201, 0}), "");
    run(2.1);
    EXPECT_EQ(good_nights("ann"), 0);
}

TEST_F(Beds, AfterARestartAStaleMarkIsClearedAndALoneSleeperStillSkips) {
    place_bed({0, 201, 0});
    place_bed({4, 201, 0});
    // Leaves a mark for a player who is not online, as if the server had stopped while someone
    // slept.
    platform::set_text(platform::node_meta({0, 201, 0}), "player", "gone");
    t_.restart(bed_modules());
    // The restarted server needs the area loaded again; the beds are not placed anew, so they must
    // come from the saved world.
    t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
    // The metadata outlives the restart but the sleepers table starts empty, so the two disagree
    // until the steps below clear the mark.
    EXPECT_TRUE(mods::beds().sleepers.empty());
    join("ann");
    platform::set_time_of_day(0.9);
    run(1.1);
    EXPECT_EQ(lying({0, 201, 0}), "");
    ASSERT_TRUE(click("ann", {4, 201, 0}));
    run(2.1);
    EXPECT_EQ(good_nights("ann"), 1);
}

TEST_F(Beds, APlayerWithASpawnPointRespawnsThere) {
    const platform::ObjectHandle ann = join("ann");
    join("bob");
    // Entered directly, so the respawn is checked without a night in bed. Bob gets no entry and
    // shows that the spot is not simply where everybody respawns.
    mods::beds().beds_player_spawns["ann"] = {2, 201.5, 2};
    for (const char* name : {"ann", "bob"}) {
        platform::set_object_hp(platform::find_player(name), 0);
    }
    // One step lets the server handle the deaths before the players ask to respawn.
    run(0.1);
    ASSERT_TRUE(actions::respawn(t_.server(), "ann").ok);
    EXPECT_EQ(platform::object_position(ann), (Position{2, 201.5, 2}));
    ASSERT_TRUE(actions::respawn(t_.server(), "bob").ok);
    EXPECT_NE(platform::object_position(platform::find_player("bob")), (Position{2, 201.5, 2}));
}

// Starts no server in its constructor: the spawn file must be in the directory before the beds
// module loads.
class StoredSpawns : public ::testing::Test {
protected:
    void start(const std::string& file_text) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the server is created.
        std::ofstream(dir_ / "beds_player_spawns", std::ios::binary) << file_text;
        t_.emplace(bed_modules(), dir_);
        // Leaves the directory to this fixture, whose destructor removes it.
        t_->keep_dir();
    }
    ~StoredSpawns() override {
        // The server goes first, as it must not still be using the directory while that is
        // deleted.
        t_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_ = frostvale_test::fresh_world_dir();
    std::optional<frostvale_test::TestServer> t_;
};

TEST_F(StoredSpawns, EntriesThatAreNotPositionsAreDroppedWithALogLine) {
    // Just ann has three usable numbers. Bob lacks z, cid is a string, dan has a nan, and the key
    // 7 is no name and holds an empty table.
    start(
        "{[\"ann\"] = {[\"x\"] = 1, [\"y\"] = 2, [\"z\"] = 3}, [\"bob\"] = {[\"x\"] = 1, [\"y\"] = 2}, "
        "[\"cid\"] = \"here\", [\"dan\"] = {[\"x\"] = nan, [\"y\"] = 1, [\"z\"] = 1}, [7] = {}}");
    const auto& spawns = mods::beds().beds_player_spawns;
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns.at("ann"), (Position{1, 2, 3}));
    EXPECT_TRUE(t_->server().log().contains("error", "beds_player_spawns"));
}

TEST_F(StoredSpawns, AnUnreadableFileIsReportedAndNeverOverwritten) {
    // The table is cut off before its closing braces, so the whole text fails to parse.
    const std::string garbage = "{[\"ann\"] = {[\"x\"] = 1,";
    start(garbage);
    EXPECT_TRUE(t_->server().log().contains("error", "beds_player_spawns cannot be read"));
    // Gives write_spawns() something to store, so that an unchanged file shows the write was held
    // back.
    mods::beds().beds_player_spawns["ann"] = {0, 0, 0};
    mods::beds_files::write_spawns();
    EXPECT_EQ(read_file(dir_ / "beds_player_spawns"), garbage);
}

}  // namespace
