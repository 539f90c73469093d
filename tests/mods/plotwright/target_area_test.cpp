// The area a world-editing command reads and writes is loaded before anything changes, or the
// command is refused whole; sizes and counts are checked before they are used.
#include <filesystem>
#include <limits>

#include "platform/inventory.hpp"
#include "tests/mods/plotwright/plotwright_fixture.hpp"

namespace {

using namespace plotwright_test;

class PlotwrightTargets : public PlotwrightTest {
protected:
    // Tells whether the node can be read without loading its block. Tests assert that it is false
    // beforehand, so that a later success shows the command did the loading itself.
    static bool loaded(const Position& p) { return platform::read_node_if_loaded(p).has_value(); }
};

const std::string P = "default:stone", Q = "default:dirt";

// The items in the chest must travel with it, unlike with //save and //load, where a chest arrives
// empty. The gap of 5000 nodes keeps the target out of the area that is already loaded.
TEST_F(PlotwrightTargets, AMoveIntoUnloadedLandLoadsItFirstAndKeepsTheItems) {
    put({0, 200, 0}, P);
    put({0, 200, 1}, "default:chest");
    platform::add_to_list(platform::meta_inventory(platform::node_meta({0, 200, 1})), "main",
                          platform::make_stack("default:apple 5"));
    corners({0, 200, 0}, {0, 200, 1});
    ASSERT_FALSE(loaded({5000, 200, 0}));
    EXPECT_EQ(answer("//move x 5000"), "2 nodes moved");
    EXPECT_EQ(at({0, 200, 0}), "air");
    EXPECT_EQ(at({5000, 200, 0}), P);
    ASSERT_EQ(at({5000, 200, 1}), "default:chest");
    EXPECT_EQ(platform::get_list_stacks(platform::meta_inventory(platform::node_meta({5000, 200, 1})), "main")[0],
              platform::make_stack("default:apple 5"));
}

TEST_F(PlotwrightTargets, ACopyFromUnloadedLandCopiesWhatIsThere) {
    ASSERT_FALSE(loaded({-3000, 200, 0}));
    corners({-3000, 200, 0}, {-3000, 200, 0});
    EXPECT_EQ(answer("//set dirt"), "1 nodes set");
    // //set has just loaded this block, so it is put away again; otherwise //copy would find its
    // source in memory and prove nothing. The copy then carries it from x -3000 to 0.
    t_.server().map().unload_block(engine::block_containing({-3000, 200, 0}));
    ASSERT_FALSE(loaded({-3000, 200, 0}));
    EXPECT_EQ(answer("//copy x 3000"), "1 nodes copied");
    EXPECT_EQ(at({0, 200, 0}), Q);
}

// Every writing command whose cells would reach past x 31000 is refused and writes nothing.
TEST_F(PlotwrightTargets, CommandsReachingPastTheWorldsEdgeChangeNothing) {
    // The strip up to the edge is loaded first, so that the searches below see real nodes and
    // would notice a stray write.
    t_.server().map().emerge_area({30976, 192, -16}, {31000, 215, 15});
    const std::string refused = "Plotwright cannot load the area: it reaches past the world's edge";
    // Some cases pass the edge only narrowly. "//stack x 5" adds five copies of a region two wide,
    // reaching 30991 + 5*2 = 31001. "//transpose x z" turns a box 3 by 6 into one 6 wide in x,
    // from 30998 to 31003. The last two have a corner beyond the edge already.
    const struct {
        const char* line;
        Position a, b;
    } cases[] = {
        {"//move x 20", {30990, 200, 0}, {30991, 200, 1}},
        {"//copy x 20", {30990, 200, 0}, {30991, 200, 1}},
        {"//stack x 5", {30990, 200, 0}, {30991, 200, 1}},
        {"//transpose x z", {30998, 200, 0}, {31000, 200, 5}},
        {"//rotate y 90", {30998, 200, 0}, {31000, 200, 5}},
        {"//cylinder x 20 1 stone", {30995, 200, 1}, {30995, 200, 1}},
        {"//spiral 4 stone", {30995, 200, 30990}, {30995, 200, 30990}},
        {"//set stone", {30998, 200, 0}, {31005, 200, 1}},
        {"//flip x", {30998, 200, 0}, {31005, 200, 1}},
    };
    for (const auto& c : cases) {
        // The three nodes are placed anew for each case, so one stone and two dirt are the counts
        // expected after a refusal. A node added, moved or removed would change a count.
        put({30990, 200, 0}, P);
        put({30991, 200, 1}, Q);
        put({30998, 200, 0}, Q);
        corners(c.a, c.b);
        EXPECT_EQ(answer(c.line), refused) << c.line;
        EXPECT_EQ(platform::find_nodes_in_box({30976, 192, -16}, {31000, 215, 15}, {P}).size(), 1u) << c.line;
        EXPECT_EQ(platform::find_nodes_in_box({30976, 192, -16}, {31000, 215, 15}, {Q}).size(), 2u) << c.line;
        EXPECT_EQ(at({30990, 200, 0}), P) << c.line;
        // The corner must stay as well, so a refused command cannot leave the region shifted.
        EXPECT_EQ(mods::plotwright().pos1["wes"], c.a) << c.line;
    }
}

TEST_F(PlotwrightTargets, AnAreaTooLargeToLoadAtOnceIsRefused) {
    // Few nodes for their many blocks: 1 x 256 x 60000 spans 60000 blocks.
    corners({0, 0, -30000}, {0, 255, 29999});
    // The region has 1*256*60000 = 15360000 nodes, below the limit of 16777216, so it passes the
    // size check and is refused only when its blocks are counted: 16 in y times 3750 in z.
    const std::string told = answer("//set stone");
    // A search that may only start at position 0 is a prefix test; the numbers later in the
    // message are left open.
    EXPECT_EQ(told.rfind("Plotwright cannot load the area: the box spans", 0), 0u) << told;
    EXPECT_EQ(at({0, 200, 0}), "air");
}

TEST_F(PlotwrightTargets, LoadWritesIntoUnloadedLandAndCountsWhatItWrote) {
    put({0, 200, 0}, P);
    put({1, 200, 0}, Q);
    corners({0, 200, 0}, {1, 200, 0});
    ASSERT_EQ(answer("//save two"), "2 nodes saved");
    corners({7000, 200, 0}, {7000, 200, 0});
    EXPECT_EQ(answer("//load two"), "2 nodes loaded");
    EXPECT_EQ(row({7000, 200, 0}, 2), (std::vector<std::string>{P, Q}));
    // Only the first saved node would fit here; the second would go to x 31001. The cell is loaded
    // beforehand so that the last check can tell that the fitting node was not written either.
    t_.server().map().emerge_area({31000, 200, 0}, {31000, 200, 0});
    corners({31000, 200, 0}, {31000, 200, 0});
    EXPECT_EQ(answer("//load two"), "Plotwright cannot load \"schems/two.plw\": it reaches past the world's edge");
    EXPECT_EQ(at({31000, 200, 0}), "air");
}

// Sizes and counts that would overflow, or that ask for unbounded work, are refused first.
TEST_F(PlotwrightTargets, OversizedNumbersAreRefusedBeforeUse) {
    const double huge = 1e300;
    // 3037000500 is the smallest whole number whose square exceeds the signed 64-bit range. The
    // stack case multiplies 64*64*64 = 262144 nodes by 900, which is 235929600. For the huge
    // corners the volume is held at the largest 64-bit value instead of overflowing, and the
    // message shows that value.
    const struct {
        const char* line;
        Position a, b;
        std::string told;
    } cases[] = {
        // 2^32 squared wraps to 0 in 64 bits
        {"//spiral 4294967296 stone", {0, 200, 0}, {0, 200, 0}, "Invalid usage: 4294967296 stone"},
        {"//spiral 3037000500 stone", {0, 200, 0}, {0, 200, 0}, "Invalid usage: 3037000500 stone"},
        {"//stack x 999999999999999999", {0, 200, 0}, {9, 200, 0}, "Invalid usage: x 999999999999999999"},
        {"//copy x -999999999999999999", {0, 200, 0}, {9, 200, 0}, "Invalid usage: x -999999999999999999"},
        {"//cylinder y 10 999999999999999999 stone",
         {0, 200, 0},
         {0, 200, 0},
         "Invalid usage: y 10 999999999999999999 stone"},
        {"//stack x 900",
         {0, 0, 0},
         {63, 63, 63},
         "Plotwright stack too large: 900 copies of 262144 nodes (at most 16777216 nodes)"},
        {"//set stone",
         {-huge, -huge, -huge},
         {huge, huge, huge},
         "Plotwright region too large: " + std::to_string(std::numeric_limits<std::int64_t>::max()) +
             " nodes (at most 16777216)"},
    };
    for (const auto& c : cases) {
        corners(c.a, c.b);
        EXPECT_EQ(answer(c.line), c.told) << c.line;
    }
    EXPECT_TRUE(platform::find_nodes_in_box({-32, 176, -32}, {31, 239, 31}, {P}).empty());
}

}  // namespace
