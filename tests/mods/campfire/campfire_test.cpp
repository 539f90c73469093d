/*
 * Follows a campfire from fresh to burning to burnt out and checks its node name, info text, form
 * and item lists. Apart from the first test, which lets server steps trigger the burning, time is
 * driven by calling burn_run directly, one call for one second. The state lies in the node's
 * metadata, with the lists fuel, src and dst, so a test fills a list, does some runs and reads the
 * same metadata back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/bucket/bucket.hpp"
#include "mods/campfire/campfire.hpp"
#include "mods/default/default.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::Position;

// A campfire at (0,201,0) on stone; runs are driven one second at a time.
class Campfire : public ::testing::Test {
protected:
    Campfire()
        : t_({{"default", {}, mods::load_default},
              {"bucket", {}, mods::load_bucket},
              {"campfire", {}, mods::load_campfire}}) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        platform::write_node({0, 200, 0}, {"default:stone"});
        platform::write_node(at, {"campfire:campfire"});
    }
    std::string text(const char* key) { return platform::get_text(platform::node_meta(at), key); }
    platform::Inventory inv() { return platform::meta_inventory(platform::node_meta(at)); }
    // No server step happens here, so the count of runs is exact and nothing else in the world
    // moves on.
    void runs(int n) {
        for (int i = 0; i < n; ++i) mods::campfire_files::burn_run(at);
    }
    // The recipe's own time, which is what a furnace needs; the campfire takes four times as long.
    double cook_time(const char* item) {
        return platform::craft_result({"cooking", 1, {platform::make_stack(item)}}).first.time;
    }

    frostvale_test::TestServer t_;
    const Position at{0, 201, 0};
};

TEST_F(Campfire, AFreshCampfireAsksForWoodWithinASecond) {
    EXPECT_EQ(text("info_text"), "Campfire");
    EXPECT_EQ(text("form"), "");
    // Eleven steps make 1.1 seconds, just past the one second after which the first run is due.
    for (int i = 0; i < 11; ++i) t_.server().step(0.1);
    EXPECT_EQ(text("info_text"), "Put more wood on the fire!");
    EXPECT_EQ(text("form"), mods::default_().furnace_inactive_form);
    EXPECT_EQ(platform::read_node(at).name, "campfire:campfire");
}

TEST_F(Campfire, OnePlankBurnsFourTimesAsLongAsItsBurnTime) {
    platform::set_slot(inv(), "fuel", 1, "default:wood");
    runs(1);  // lights it
    EXPECT_TRUE(platform::list_is_empty(inv(), "fuel"));
    // The plank burns 7 at a quarter per run, so it lasts 28 runs after the one that lit it. The
    // percentage is rounded down: run 1 gives 3 (3.57), run 14 gives 50 and run 27 gives 96
    // (96.4).
    for (int n = 1; n < 28; ++n) {
        runs(1);
        const int percent = static_cast<int>(std::floor(0.25 * n / 7 * 100));
        ASSERT_EQ(text("info_text"), "Furnace active: " + std::to_string(percent) + "%") << n;
        ASSERT_EQ(platform::read_node(at).name, "campfire:campfire_active");
    }
    EXPECT_NE(text("form").find("^[lowpart:"), std::string::npos);
    runs(1);  // the 28th second burns it out
    EXPECT_EQ(text("info_text"), "Put more wood on the fire!");
    EXPECT_EQ(platform::read_node(at).name, "campfire:campfire");
    EXPECT_EQ(text("form"), mods::default_().furnace_inactive_form);
}

TEST_F(Campfire, CooksAtAQuarterOfTheFurnacesPace) {
    const double furnace_seconds = cook_time("default:cobble");
    ASSERT_GT(furnace_seconds, 0);
    // A recipe of 3 seconds would need 12 runs. The run that lights the fire does not count
    // towards cooking, so the result appears in run campfire_seconds + 1 and must still be missing
    // one run earlier.
    const int campfire_seconds = static_cast<int>(std::ceil(furnace_seconds / 0.25));
    platform::set_slot(inv(), "fuel", 1, "default:tree");
    platform::set_slot(inv(), "src", 1, "default:cobble 2");
    runs(1);
    runs(campfire_seconds - 1);
    EXPECT_TRUE(platform::list_is_empty(inv(), "dst"));
    runs(1);
    EXPECT_TRUE(platform::list_contains(inv(), "dst", "default:stone"));
    EXPECT_EQ(platform::get_slot(inv(), "src", 1), platform::make_stack("default:cobble"));
}

TEST_F(Campfire, WhatDoesNotCookStaysAndAFullDstKeepsTheSource) {
    platform::set_slot(inv(), "fuel", 1, "default:wood");
    platform::set_slot(inv(), "src", 1, "default:stone");
    // Longer than the 29 runs that lighting and burning one plank take, so the fire is out again
    // before the second half begins.
    runs(40);
    EXPECT_EQ(platform::get_slot(inv(), "src", 1), platform::make_stack("default:stone"));
    EXPECT_TRUE(platform::list_is_empty(inv(), "dst"));

    // Full stacks of another item in the dst slots leave the stone no room and nothing to merge
    // with, so the cobble must not be used up.
    for (int slot = 1; slot <= 4; ++slot) platform::set_slot(inv(), "dst", slot, "default:dirt 99");
    platform::set_slot(inv(), "fuel", 1, "default:tree");
    platform::set_slot(inv(), "src", 1, "default:cobble");
    runs(60);
    EXPECT_EQ(platform::get_slot(inv(), "src", 1), platform::make_stack("default:cobble"));
}

TEST_F(Campfire, ALavaBucketBurnsTwoHundredFortySecondsAndItsBucketStaysInTheSlot) {
    platform::set_slot(inv(), "fuel", 1, "bucket:bucket_lava");
    runs(1);
    EXPECT_EQ(platform::get_slot(inv(), "fuel", 1), platform::make_stack("bucket:bucket_empty"));
    // The lava burns 60, which makes 240 runs after the lighting one. After 239 the fire still
    // burns, and the next run puts it out.
    runs(239);
    EXPECT_EQ(platform::read_node(at).name, "campfire:campfire_active");
    runs(1);
    EXPECT_EQ(platform::read_node(at).name, "campfire:campfire");
}

TEST_F(Campfire, DiggingIsRefusedWhileAListHoldsSomethingAndABurningOneDropsTheIdleOne) {
    // The first plank is lit and the second stays in the list, which is what blocks the digging.
    // Once the list is cleared the node can be dug although it still burns, so the lists decide
    // and not the fire.
    platform::set_slot(inv(), "fuel", 1, "default:wood 2");
    runs(2);
    ASSERT_EQ(platform::read_node(at).name, "campfire:campfire_active");
    platform::dig_node_as_world(at);
    EXPECT_EQ(platform::read_node(at).name, "campfire:campfire_active");
    platform::set_slot(inv(), "fuel", 1, "");
    EXPECT_EQ(platform::node_drops("campfire:campfire_active"), std::vector<std::string>{"campfire:campfire"});
    platform::dig_node_as_world(at);
    EXPECT_EQ(platform::read_node(at).name, "air");
}

TEST_F(Campfire, TheSwapKeepsMetadataAndParams) {
    platform::write_node({2, 201, 0}, {"campfire:campfire", 0, 2});
    // A marker that a fresh campfire would not have, since that one reads "Campfire". Finding it
    // after the swap shows that the metadata was kept and not set up anew.
    platform::set_text(platform::node_meta({2, 201, 0}), "info_text", "kept");
    mods::hacky_swap_node({2, 201, 0}, "campfire:campfire_active");
    EXPECT_EQ(platform::read_node({2, 201, 0}).param2, 2);
    EXPECT_EQ(platform::get_text(platform::node_meta({2, 201, 0}), "info_text"), "kept");
    EXPECT_EQ(platform::get_text(platform::node_meta({2, 201, 0}), "form"), "");
}

}  // namespace
