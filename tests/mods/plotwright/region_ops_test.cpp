/*
 * Runs the region commands through chat and checks both the reported count and the nodes left in
 * the world. Most tests seed a few distinct nodes, set the corners, type a command and compare
 * positions, so a wrong offset or a wrong order of copying shows as a misplaced name. The cylinder
 * and spiral tests build from the first corner, while the others work on the box between both. The
 * last two tests start their own server with all game modules instead of using the fixture, and
 * set the corners in the module's table themselves.
 */
#include <any>

#include "mods/modules.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/stack.hpp"
#include "tests/mods/plotwright/plotwright_fixture.hpp"

namespace {

using namespace plotwright_test;

using PlotwrightOps = PlotwrightTest;

// Distinct names, so that a row of cells tells which node went where; A marks an emptied cell.
const std::string P = "default:stone", Q = "default:dirt", R = "default:wood", S = "default:sand", A = "air";

TEST_F(PlotwrightOps, SetWritesEveryCellWithDefaultParams) {
    // A facing and a metadata text are left in one cell to show that //set clears both instead of
    // only changing the name.
    put({1, 201, 2}, "default:chest", 3);
    platform::set_text(platform::node_meta({1, 201, 2}), "infotext", "old");
    corners({0, 200, 0}, {1, 202, 3});
    EXPECT_EQ(answer("//set stone"), "24 nodes set");
    // The searched box is one cell wider on every side than the region of 2 x 3 x 4 = 24, so a
    // write just outside it would raise the count.
    EXPECT_EQ(platform::find_nodes_in_box({-1, 199, -1}, {2, 203, 4}, {P}).size(), 24u);
    EXPECT_EQ(platform::read_node({1, 201, 2}), (NodeRecord{P, 0, 0}));
    EXPECT_TRUE(platform::export_meta(platform::node_meta({1, 201, 2})).empty());
}

TEST_F(PlotwrightOps, WrittenNodesRunTheirCreationCallbacks) {
    corners({0, 200, 0}, {1, 200, 0});
    EXPECT_EQ(answer("//set chest"), "2 nodes set");
    for (double x : {0.0, 1.0}) {
        EXPECT_EQ(at({x, 200, 0}), "default:chest");
        // The raw write gives a name only; the 32 slots exist because the chest's creation
        // callback ran.
        EXPECT_EQ(platform::list_size(platform::meta_inventory(platform::node_meta({x, 200, 0})), "main"), 32);
    }
    answer("//copy y 1");
    EXPECT_EQ(platform::list_size(platform::meta_inventory(platform::node_meta({1, 201, 0})), "main"), 32);
}

TEST_F(PlotwrightOps, ReplaceChangesOnlyTheSearchedName) {
    // Five dirt nodes in a zigzag, z 0 for even x and 1 for odd, inside a box of 5 x 2 x 2 = 20
    // cells. Wood and air in the same box must stay.
    for (int x = 0; x < 5; ++x) put({static_cast<double>(x), 200, static_cast<double>(x % 2)}, Q, 2);
    put({0, 201, 0}, R);
    corners({0, 200, 0}, {4, 201, 1});
    EXPECT_EQ(answer("//replace dirt stone"), "5 nodes replaced");
    EXPECT_EQ(platform::read_node({3, 200, 1}), (NodeRecord{P, 0, 0}));
    EXPECT_EQ(at({0, 201, 0}), R);
    EXPECT_EQ(at({1, 200, 0}), A);
    // The full names mean the same nodes as the short ones above, so no dirt is left to find.
    EXPECT_EQ(answer("//replace default:dirt default:stone"), "0 nodes replaced");
}

TEST_F(PlotwrightOps, DigGoesThroughTheWorldsDig) {
    put({0, 200, 0}, P);
    put({1, 201, 1}, "default:chest");
    corners({0, 200, 0}, {1, 201, 1});
    // The count is of cells in the box, 2 x 2 x 2 = 8, although only two hold a node; the all-air
    // box further down also reports 8.
    EXPECT_EQ(answer("//dig"), "8 nodes dug");
    EXPECT_EQ(at({0, 200, 0}), A);
    EXPECT_EQ(at({1, 201, 1}), A);
    corners({10, 200, 10}, {11, 201, 11});
    EXPECT_EQ(answer("//dig"), "8 nodes dug");
}

// The dropped items lying within `radius` of `p`: their number and the items they carry.
std::pair<int, int> lying_items(const Position& p, double radius, const std::string& item) {
    int entities = 0, items = 0;
    for (const auto h : platform::objects_in_radius(p, radius)) {
        const auto* e = platform::entity_record(h);
        // Players have no entity record, and other entities may lie in the radius. The name is
        // checked before own is read, because any_cast on a pointer gives null when another type
        // is held.
        if (!e || e->name != platform::dropped_item_entity_name()) continue;
        const auto stack = platform::make_stack(std::any_cast<platform::DroppedItem>(&e->own)->carried_item);
        EXPECT_EQ(stack.name, item);
        EXPECT_LE(stack.count, platform::stack_max(stack));
        items += stack.count;
        ++entities;
    }
    return {entities, items};
}

int stacks_for(int items) {
    const int most = platform::stack_max(platform::make_stack("default:cobble"));
    // Rounds up, so a partly filled last stack counts. If a stack held 99, 256 items would need
    // (256 + 98) / 99 = 3 stacks.
    return (items + most - 1) / most;
}

// Each map block's drops of a kind come as full stacks, not one lying item per dug node.
TEST_F(PlotwrightOps, DigLaysTheDropsDownAsFullStacksPerBlock) {
    // 17 x 16 x 16 = 4352 cells: 4096 in the block at x 0 to 15 and 256 at x 16, in the next
    // block.
    corners({0, 192, 0}, {16, 207, 15});  // a whole block and one slice of the next
    ASSERT_EQ(answer("//set stone"), "4352 nodes set");
    EXPECT_EQ(answer("//dig"), "4352 nodes dug");
    // The two blocks are rounded up separately, as drops are not merged across a block border.
    EXPECT_EQ(lying_items({8, 200, 8}, 40, "default:cobble"), std::pair(stacks_for(4096) + stacks_for(256), 4352));
    // The drops lie in the world; none of them go to the player who typed the command.
    EXPECT_TRUE(platform::list_is_empty(*platform::player_inventory(platform::find_player("wes")), "main"));
}

TEST_F(PlotwrightOps, CylindersGrowFromCornerOneAlongTheirAxis) {
    // The second corner plays no part here. Radius 0 is a single column, so length 3 fills y 200
    // to 202 and leaves 203 as air.
    corners({10, 200, 10}, {0, 0, 0});
    EXPECT_EQ(answer("//hollowcylinder y 3 0 default:stone"), "3 nodes added");
    EXPECT_EQ(row({10, 200, 10}, 1), std::vector<std::string>{P});
    EXPECT_EQ(at({10, 202, 10}), P);
    EXPECT_EQ(at({10, 203, 10}), A);

    corners({0, 210, 0}, {0, 0, 0});
    // Radius 2 fills 21 cells a layer, a 5 x 5 square without its corners, and three layers make
    // 63.
    EXPECT_EQ(answer("//cylinder y 3 2 default:stone"), "63 nodes added");
    EXPECT_EQ(platform::find_nodes_in_box({-3, 210, -3}, {3, 212, 3}, {P}).size(), 63u);

    corners({0, 220, 0}, {0, 0, 0});
    // A negative length grows towards -x but still starts in the corner's own layer: length -2
    // covers x 0 and -1, not -2. Each layer is a ring of four cells around an empty centre, 8 in
    // all.
    EXPECT_EQ(answer("//hollowcylinder x -2 1 default:stone"), "8 nodes added");
    for (const Position& p : {Position{0, 221, 0}, Position{-1, 219, 0}, Position{0, 220, 1}, Position{-1, 220, -1}})
        EXPECT_EQ(at(p), P) << p.x << "," << p.y << "," << p.z;
    EXPECT_EQ(at({0, 220, 0}), A);
    EXPECT_EQ(at({-2, 221, 0}), A);

    EXPECT_EQ(answer("//cylinder z 0 5 default:stone"), "0 nodes added");

    // Distinct cells of one layer for radii 0..8.
    const int hollow[] = {1, 4, 12, 16, 24, 28, 32, 40, 44}, filled[] = {1, 5, 21, 37, 61, 97, 129, 177, 221};
    for (int r = 0; r <= 8; ++r) {
        // Each radius gets a height of its own, with hollow discs at z 20 and filled ones at z 25.
        // For radius 1 the ring has 4 cells and the filled disc 5, the centre included.
        corners({0, 190.0 - r, 20}, {0, 0, 0});
        EXPECT_EQ(answer("//hollowcylinder z 1 " + std::to_string(r) + " sand"),
                  std::to_string(hollow[r]) + " nodes added");
        corners({0, 190.0 - r, 25}, {0, 0, 0});
        EXPECT_EQ(answer("//cylinder z 1 " + std::to_string(r) + " sand"), std::to_string(filled[r]) + " nodes added");
    }
}

TEST_F(PlotwrightOps, AQuestionMarkAxisFollowsTheLook) {
    corners({0, 200, 0}, {0, 0, 0});
    // The strongest part of the look is -x, so the question mark means x with the direction
    // reversed: length 4 fills x 0, -1, -2 and -3.
    look({-1, 0.1, 0.2});
    EXPECT_EQ(answer("//hollowcylinder ? 4 0 default:stone"), "4 nodes added");
    EXPECT_EQ(row({-3, 200, 0}, 5), (std::vector<std::string>{P, P, P, P, A}));
}

TEST_F(PlotwrightOps, SpiralFillsASquareAtDepthsOfItsNumbers) {
    corners({5, 210, 0}, {0, 0, 0});
    EXPECT_EQ(answer("//spiral 0 default:stone"), "0 nodes changed");
    // Text before the digits is passed over, so "abc 3" is size 3, and "x-4" below is size 4 with
    // the minus ignored. Size 3 changes 3 x 3 = 9 nodes.
    EXPECT_EQ(answer("//spiral abc 3 default:stone"), "9 nodes changed");
    EXPECT_EQ(at({4, 209, 8}), P);  // the centre lies deepest
    std::size_t placed = 0;
    for (int x = 3; x <= 5; ++x)
        for (int y = 208; y <= 210; ++y) {
            // Looks along z through one cell of the square: exactly one node must lie somewhere in
            // depths 0 to 8. The square extends from the corner towards lower x and y.
            const auto found = platform::find_nodes_in_box({double(x), double(y), 0}, {double(x), double(y), 8}, {P});
            EXPECT_EQ(found.size(), 1u) << x << "," << y;
            placed += found.size();
        }
    EXPECT_EQ(placed, 9u);
    corners({20, 220, 0}, {0, 0, 0});
    EXPECT_EQ(answer("//spiral x-4 default:dirt"), "16 nodes changed");
    EXPECT_EQ(platform::find_nodes_in_box({17, 217, 0}, {20, 220, 15}, {Q}).size(), 16u);
}

TEST_F(PlotwrightOps, CopyAndMoveAreExactOverTheirOverlap) {
    auto setup = [&] {
        // Clears more than the three nodes in use, so that copies from the case before do not show
        // up in the next row.
        for (int x = -2; x <= 4; ++x) put({double(x), 200, 0}, A);
        put({0, 200, 0}, P), put({1, 200, 0}, Q), put({2, 200, 0}, R);
        corners({0, 200, 0}, {2, 200, 0});
    };
    setup();
    EXPECT_EQ(answer("//copy x 1"), "3 nodes copied");
    // Source and target overlap at x 1 and 2. Copying upwards cell by cell from x 0 would
    // overwrite Q before it was read and spread P along the row; the expected P, P, Q, R needs
    // each source cell read before it is overwritten.
    EXPECT_EQ(row({0, 200, 0}, 4), (std::vector<std::string>{P, P, Q, R}));
    setup();
    answer("//copy x -1");
    // The region x 0 to 2 lands on -1 to 1, and the old R at x 2 stays because a copy clears
    // nothing.
    EXPECT_EQ(row({-1, 200, 0}, 4), (std::vector<std::string>{P, Q, R, R}));
    setup();
    // The corners are given high end first. After the move, each has shifted by one and they have
    // not been sorted: 2 becomes 3 and 0 becomes 1.
    corners({2, 200, 0}, {0, 200, 0});
    EXPECT_EQ(answer("//move x 1"), "3 nodes moved");
    EXPECT_EQ(row({0, 200, 0}, 4), (std::vector<std::string>{A, P, Q, R}));
    EXPECT_EQ(mods::plotwright().pos1.at("wes"), (Position{3, 200, 0}));
    EXPECT_EQ(mods::plotwright().pos2.at("wes"), (Position{1, 200, 0}));
    // The marker object in the world has to follow the first corner, not just the stored position.
    EXPECT_EQ(platform::object_position(mods::plotwright().marker1.at("wes")), (Position{3, 200, 0}));
}

TEST_F(PlotwrightOps, MoveDownLeavesAirOnTopAndFollowsTheLook) {
    for (int y = 0; y < 4; ++y) put({0, 200.0 + y, 0}, y % 2 ? P : Q);
    corners({0, 200, 0}, {0, 203, 0});
    // Cells y 200 to 203 go to 198 to 201. The lower two old cells are written over by the moved
    // ones, and only 202 and 203 are left as air.
    EXPECT_EQ(answer("//move y -2"), "4 nodes moved");
    for (int y = 0; y < 4; ++y) EXPECT_EQ(at({0, 198.0 + y, 0}), y % 2 ? P : Q);
    EXPECT_EQ(at({0, 202, 0}), A);
    EXPECT_EQ(at({0, 203, 0}), A);
    look({0.1, 0.2, -1});
    // The corners moved along with the first command, so this takes the nodes from y 198 without
    // setting them again. The look is mostly -z, so 5 leads to z -5.
    EXPECT_EQ(answer("//move ? 5"), "4 nodes moved");
    EXPECT_EQ(at({0, 198, -5}), Q);
    EXPECT_EQ(mods::plotwright().pos1.at("wes"), (Position{0, 198, -5}));
}

TEST_F(PlotwrightOps, CopiesAndMovesCarryParamsAndMetadata) {
    put({0, 200, 0}, "default:chest", 2);
    const auto inv = platform::meta_inventory(platform::node_meta({0, 200, 0}));
    platform::set_slot(inv, "main", 1, platform::make_stack("default:stone 7"));
    corners({0, 200, 0}, {0, 200, 0});
    answer("//copy z 2");
    EXPECT_EQ(platform::read_node({0, 200, 2}), (NodeRecord{"default:chest", 0, 2}));
    // The copy has its items and the original still has them too.
    for (double z : {0.0, 2.0})
        EXPECT_EQ(platform::stack_to_text(
                      platform::get_slot(platform::meta_inventory(platform::node_meta({0, 200, z})), "main", 1)),
                  "default:stone 7");
    // A copy leaves the corners where they were, so this moves the original chest at z 0, not the
    // copy at z 2. Its old cell must keep neither node nor metadata.
    answer("//move x 3");
    EXPECT_EQ(at({0, 200, 0}), A);
    EXPECT_TRUE(platform::export_meta(platform::node_meta({0, 200, 0})).empty());
    EXPECT_EQ(platform::stack_to_text(
                  platform::get_slot(platform::meta_inventory(platform::node_meta({3, 200, 0})), "main", 1)),
              "default:stone 7");
}

TEST_F(PlotwrightOps, StackLaysCopiesEndToEnd) {
    put({0, 200, 0}, P), put({0, 200, 1}, Q);
    corners({0, 200, 0}, {0, 200, 1});
    // Each copy is offset by the region's own length of 2, so three of them start at z 2, 4 and 6
    // and end at 7. The count is the size of the region, not 3 x 2 nodes.
    EXPECT_EQ(answer("//stack z 3"), "2 nodes stacked");
    for (double z : {2.0, 4.0, 6.0}) {
        EXPECT_EQ(at({0, 200, z}), P);
        EXPECT_EQ(at({0, 200, z + 1}), Q);
    }
    EXPECT_EQ(at({0, 200, 8}), A);
    EXPECT_EQ(answer("//stack z -2"), "2 nodes stacked");
    EXPECT_EQ(at({0, 200, -4}), P);
    EXPECT_EQ(at({0, 200, -1}), Q);
    EXPECT_EQ(at({0, 200, -5}), A);
    // Zero copies still report the region's size but place nothing.
    EXPECT_EQ(answer("//stack x 0"), "2 nodes stacked");
    EXPECT_EQ(at({1, 200, 0}), A);
}

// A 3 x 1 x 3 square whose nine cells hold distinct nodes: name_at(x, z).
class PlotwrightTurns : public PlotwrightTest {
protected:
    const std::vector<std::string> names{"default:stone", "default:dirt",   "default:wood",
                                         "default:sand",  "default:gravel", "default:cobble",
                                         "default:glass", "default:tree",   "default:brick"};
    // Cell (2, 1) holds index 2 x 3 + 1 = 7. The nine names have to stay distinct, or where could
    // find the wrong cell.
    std::string name_at(int x, int z) const { return names[static_cast<std::size_t>(x * 3 + z)]; }
    void fill() {
        for (int x = 0; x < 3; ++x)
            for (int z = 0; z < 3; ++z) put({double(x), 200, double(z)}, name_at(x, z));
        corners({0, 200, 0}, {2, 200, 2});
    }
    // The cell now holding what (x, z) held.
    Position where(int x, int z) const {
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                if (at({double(i), 200, double(k)}) == name_at(x, z)) return {double(i), 200, double(k)};
        // Reached when no cell of the square holds the name; this position lies outside it, so a
        // comparison with an expected cell fails.
        return {-1, -1, -1};
    }
};

TEST_F(PlotwrightTurns, TransposeMirrorsAcrossTheDiagonal) {
    for (const char* axes : {"x z", "z x"}) {
        // Filled anew for each order of axes, because a second transpose would undo the first and
        // hide a fault in either.
        fill();
        EXPECT_EQ(answer(std::string("//transpose ") + axes), "9 nodes transposed");
        for (int x = 0; x < 3; ++x)
            for (int z = 0; z < 3; ++z) EXPECT_EQ(where(x, z), (Position{double(z), 200, double(x)})) << axes;
    }
    // Looking along x makes the question mark x as well, and a transpose needs two different axes.
    look({1, 0.1, 0.1});
    EXPECT_EQ(answer("//transpose ? x"), "Invalid usage: axes are the same");
}

TEST_F(PlotwrightTurns, TransposeOfUnequalExtentsSwapsWithTheTransposedBox) {
    // x 0..1, z 0..2: the far column (z 2) trades places with the cells at x 2.
    put({0, 200, 2}, P), put({1, 200, 2}, Q), put({2, 200, 0}, R);
    corners({0, 200, 0}, {1, 200, 2});
    EXPECT_EQ(answer("//transpose x z"), "6 nodes transposed");
    // (0, 2) goes to (2, 0) and (1, 2) to (2, 1). The wood at (2, 0) lies outside the region but
    // comes back to (0, 2), so it is swapped, not lost.
    EXPECT_EQ(at({2, 200, 0}), P);
    EXPECT_EQ(at({2, 200, 1}), Q);
    EXPECT_EQ(at({0, 200, 2}), R);
    EXPECT_EQ(at({1, 200, 2}), A);
}

TEST_F(PlotwrightTurns, FlipMirrorsAlongOneAxis) {
    for (const auto& [count, expected] :
         {std::pair{4, std::vector<std::string>{S, R, Q, P}}, std::pair{3, std::vector<std::string>{R, Q, P}}}) {
        const std::string all[] = {P, Q, R, S};
        // Four nodes have no middle cell and three do, where Q must stay in place.
        for (int x = 0; x < count; ++x) put({double(x), 210, 0}, all[x]);
        corners({0, 210, 0}, {count - 1.0, 210, 0});
        EXPECT_EQ(answer("//flip x"), std::to_string(count) + " nodes flipped");
        EXPECT_EQ(row({0, 210, 0}, count), expected);
    }
    for (int y = 0; y < 4; ++y) put({0, 220.0 + y, 0}, names[static_cast<std::size_t>(y)]);
    corners({0, 220, 0}, {4, 223, 2});
    // 5 x 4 x 3 = 60 cells are counted with their air. Height 220 + y ends at 223 - y.
    EXPECT_EQ(answer("//flip y"), "60 nodes flipped");
    for (int y = 0; y < 4; ++y) EXPECT_EQ(at({0, 223.0 - y, 0}), names[static_cast<std::size_t>(y)]);
}

TEST_F(PlotwrightTurns, RotateTurnsByQuarters) {
    fill();
    EXPECT_EQ(answer("//rotate y 90"), "9 nodes rotated");
    EXPECT_EQ(where(0, 0), (Position{0, 200, 2}));
    EXPECT_EQ(where(0, 2), (Position{2, 200, 2}));
    // (x, z) ends at (z, 2 - x) for 90, its reverse for 270.
    for (const auto& [angle, turns] : {std::pair{"-90", 3}, std::pair{"270", 3}, std::pair{"450", 1},
                                       std::pair{"180", 2}, std::pair{"0", 0}, std::pair{"360", 0}}) {
        fill();
        EXPECT_EQ(answer(std::string("//rotate y ") + angle), "9 nodes rotated") << angle;
        for (int x = 0; x < 3; ++x)
            for (int z = 0; z < 3; ++z) {
                int tx = x, tz = z;
                // One quarter turn a pass; the pair is built from the old values before either is
                // assigned. (0, 1) goes to (1, 2), then (2, 1), then (1, 0), which is why -90 and
                // 270 are both three turns.
                for (int t = 0; t < turns; ++t) std::tie(tx, tz) = std::pair{tz, 2 - tx};
                EXPECT_EQ(where(x, z), (Position{double(tx), 200, double(tz)})) << angle;
            }
    }
}

TEST_F(PlotwrightTurns, RotateHalfATurnReversesAnyExtents) {
    put({0, 200, 0}, P), put({0, 201, 3}, Q);
    corners({0, 200, 0}, {1, 202, 3});
    EXPECT_EQ(answer("//rotate x 180"), "24 nodes rotated");
    // Half a turn about x reverses both y and z: y becomes 402 - y and z becomes 3 - z. So (200,
    // 0) lands at (202, 3), while Q at the middle height changes only its z.
    EXPECT_EQ(at({0, 202, 3}), P);
    EXPECT_EQ(at({0, 201, 0}), Q);
    EXPECT_EQ(at({0, 200, 0}), A);
}

TEST_F(PlotwrightTurns, TurnedNodesKeepTheirFacingAndItems) {
    put({0, 200, 0}, "default:chest", 3);
    platform::set_slot(platform::meta_inventory(platform::node_meta({0, 200, 0})), "main", 2,
                       platform::make_stack("default:dirt 5"));
    corners({0, 200, 0}, {2, 200, 2});
    answer("//flip x");
    // Only the position is mirrored; param2 stays 3 here and after the transpose.
    EXPECT_EQ(platform::read_node({2, 200, 0}), (NodeRecord{"default:chest", 0, 3}));
    answer("//transpose x z");
    EXPECT_EQ(platform::read_node({0, 200, 2}), (NodeRecord{"default:chest", 0, 3}));
    // The chest goes from x 0, z 0 to (2, 0), then (0, 2), and this turn takes it to (2, 2), with
    // its items in the same slot.
    answer("//rotate y 90");
    EXPECT_EQ(at({0, 200, 2}), A);
    EXPECT_EQ(platform::stack_to_text(
                  platform::get_slot(platform::meta_inventory(platform::node_meta({2, 200, 2})), "main", 2)),
              "default:dirt 5");
}

}  // namespace

namespace {

// With the whole game, whose hand-out throws each item out on its own.
TEST(PlotwrightWholeGame, DigLaysTheDropsDownAsFullStacks) {
    frostvale_test::TestServer t(mods::game_modules());
    t.server().map().emerge_area({0, 192, 0}, {15, 207, 15});
    ASSERT_TRUE(engine::actions::join(t.server(), "wes").ok);
    t.server().objects().player_by_name("wes")->privileges.insert("plotwright");
    mods::plotwright().pos1["wes"] = {0, 200, 0};
    mods::plotwright().pos2["wes"] = {15, 201, 15};
    // Called directly to fill 16 x 2 x 16 = 512 cells. They all lie in one map block, so the
    // stacks are rounded up once.
    mods::PlotwrightTable::set({0, 200, 0}, {15, 201, 15}, "default:stone");
    engine::handle_chat_line(t.server(), *t.server().objects().player_by_name("wes"), "//dig");
    EXPECT_EQ(lying_items({8, 200, 8}, 30, "default:cobble"), std::pair(stacks_for(512), 512));
}

// Every node of the whole game, written by //set, turned, copied and dug by //dig without a
// digger: no callback may fail for want of one.
TEST(PlotwrightWholeGame, EveryNodeSurvivesSetCopyAndDigWithoutADigger) {
    frostvale_test::TestServer t(mods::game_modules());
    t.server().map().emerge_area({-16, 192, -16}, {31, 223, 15});
    ASSERT_TRUE(engine::actions::join(t.server(), "wes").ok);
    engine::PlayerRecord& wes = *t.server().objects().player_by_name("wes");
    wes.privileges.insert("plotwright");
    auto& table = mods::plotwright();
    table.pos1["wes"] = {0, 200, 0};
    table.pos2["wes"] = {1, 201, 0};
    for (const auto& [name, def] : platform::all_item_defs()) {
        // Tools and other items cannot be placed as nodes, and air and ignore are not nodes to
        // build with.
        if (def->item_kind != "node" || name == "air" || name == "ignore") continue;
        // The order matters: the copy stands at z 1 while the corners stay at z 0, so the first
        // dig takes the originals. The move then shifts the corners to z 1, and the last dig works
        // there.
        for (const char* line : {"//set ", "//flip x", "//copy z 1", "//dig", "//move z 1", "//dig"}) {
            // Compared as std::string, since comparing two char pointers would compare addresses.
            // Only "//set " takes the node's name after it.
            const std::string typed = std::string(line) + (std::string(line) == "//set " ? name : "");
            const auto outcome = engine::handle_chat_line(t.server(), wes, typed);
            EXPECT_EQ(outcome, engine::ChatOutcome::command_ran) << typed;
            // After a failed command the remaining ones would run on an unexpected state, so the
            // loop goes on to the next node.
            if (outcome != engine::ChatOutcome::command_ran) break;
        }
        // The move left the corners one further along z, or a break left them part way. Without
        // this reset the region would drift by one cell for each node.
        table.pos1["wes"] = {0, 200, 0};
        table.pos2["wes"] = {1, 201, 0};
    }
}

}  // namespace
