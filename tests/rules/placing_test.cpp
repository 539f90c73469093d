/*
 * Checks how the standard placing functions choose a position, turn a node and answer with the
 * stack that remains. The test class extends the shared rules fixture, so a server with loaded air
 * and the player ann are ready before a test body runs. A test writes the pointed node, calls
 * place() or a platform function, then compares the returned stack, the placed flag or the nodes
 * read back from the map. Several loops reuse one position and clear it after a case, because a
 * leftover node would block the next. Handlers defined inside a test report through local
 * variables captured by reference.
 */
#include "engine/rules/placing.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/map/map.hpp"
#include "platform/hooks.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/protection.hpp"
#include "tests/rules/rules_fixture.hpp"

namespace {

using platform::NodeRecord;
using platform::ObjectHandle;
using platform::PointedTarget;
using platform::Position;
using platform::StackValue;

class PlacingTest : public rules_test::RulesFixture {
protected:
    // Adds to the fixture's stone and dirt the node types whose definition steers placing: one
    // that gives way and three that are turned by param2. The base constructor has already started
    // the server that these definitions need.
    PlacingTest() {
        define_node("t:grass", {}, [](platform::NodeDef& d) { d.replaceable = true; });
        define_node("t:chair", {}, [](platform::NodeDef& d) { d.param2_mode = "facedir"; });
        define_node("t:torch", {{"attached_node", 1}}, [](platform::NodeDef& d) { d.param2_mode = "wallmounted"; });
        define_node("t:trunk", {}, [](platform::NodeDef& d) { d.param2_mode = "facedir"; });
    }

    // Places one stack as the player and returns what is left of it, with a flag telling whether a
    // node was placed. The stack is built from the item string and not taken from the player's
    // inventory, so tests judge the returned value. An empty param2 leaves the orientation to the
    // placing code.
    std::pair<StackValue, bool> place(const std::string& item, const Position& under, const Position& above,
                                      std::optional<int> param2 = {}) {
        return platform::standard_place_item(platform::make_stack(item), player, PointedTarget::at_node(under, above),
                                             param2);
    }

    // This pair describes pointing at the top face of the node at the origin: under is the pointed
    // node, above the position next to that face.
    const Position floor{0, 0, 0};
    const Position above_floor{0, 1, 0};
};

// A replaceable under takes the node, otherwise above is tried, and if neither can take it the
// stack comes back unchanged. Grass at (0,0,0) is therefore replaced itself, while stone there
// with grass at (0,1,0) sends the dirt to (0,1,0).
TEST_F(PlacingTest, NodeGoesIntoReplaceableUnderElseIntoAbove) {
    struct Case {
        const char* what;
        std::string under_node, above_node;
        Position under, above;
        std::optional<Position> placed_at;  // nullopt = nothing placed
    };
    // The last case straddles the edge of the loaded map: the stone written at x=47 is expected to
    // read back, while x=48 has to be unloaded. Its empty above_node means that nothing is written
    // there.
    const Case cases[] = {
        {"solid under", "t:stone", "air", {0, 0, 0}, {0, 1, 0}, Position{0, 1, 0}},
        {"replaceable under", "t:grass", "air", {0, 0, 0}, {0, 1, 0}, Position{0, 0, 0}},
        {"replaceable above", "t:stone", "t:grass", {0, 0, 0}, {0, 1, 0}, Position{0, 1, 0}},
        {"both solid", "t:stone", "t:stone", {0, 0, 0}, {0, 1, 0}, std::nullopt},
        {"above not loaded", "t:stone", "", {47, 0, 0}, {48, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::write_node(c.under, {c.under_node});
        if (!c.above_node.empty()) platform::write_node(c.above, {c.above_node});

        const auto [left, placed] = place("t:dirt 5", c.under, c.above);
        EXPECT_EQ(placed, c.placed_at.has_value());
        // Placing takes exactly one item, so 5 becomes 4, while a refusal must hand back all 5.
        EXPECT_EQ(left, platform::make_stack(placed ? "t:dirt 4" : "t:dirt 5"));
        if (c.placed_at) {
            EXPECT_EQ(name_at(*c.placed_at), "t:dirt");
        }
        // An empty optional differs from any position, so this also covers the cases in which
        // nothing was placed. It is skipped only if the new node went into under itself.
        if (c.placed_at != c.under) {
            EXPECT_EQ(name_at(c.under), c.under_node);
        }
        platform::clear_node(c.under);
        platform::clear_node(c.above);
    }
}

// Three stacks that name no node and one target that is not a node must all be refused, with the
// same stack coming back.
TEST_F(PlacingTest, NothingPlaceable) {
    platform::write_node(floor, {"t:stone"});
    const PointedTarget pointed = PointedTarget::at_node(floor, above_floor);
    // Only the kind is changed. Dirt is placeable in itself, so the refusal in that case has to
    // come from the target.
    PointedTarget at_object;
    at_object.kind = PointedTarget::Kind::object;
    struct Case {
        const char* what;
        StackValue stack;
        PointedTarget target;
    };
    const Case cases[] = {
        {"craft item", platform::make_stack("t:stick 3"), pointed},
        {"empty stack", StackValue{}, pointed},
        {"undefined item", StackValue{"t:nope", 2, 0, ""}, pointed},
        {"pointing at an object", platform::make_stack("t:dirt"), at_object},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [left, placed] = platform::standard_place_item(c.stack, player, c.target);
        EXPECT_FALSE(placed);
        EXPECT_EQ(left, c.stack);
        EXPECT_EQ(name_at(above_floor), "air");
    }
}

// A target whose above equals its under has no face to place on. It counts as a caller's error and
// raises std::logic_error instead of returning a refusal.
TEST_F(PlacingTest, AboveEqualToUnderIsAFault) {
    // The message is compared as well as the type, hence the try block. FAIL() records a failure
    // and leaves the test if nothing was thrown.
    try {
        place("t:dirt", floor, floor);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "pointed_thing.above and under are the same!");
    }
    EXPECT_THROW(
        platform::standard_place_node(platform::make_stack("t:dirt"), player, PointedTarget::at_node(floor, floor)),
        std::logic_error);
}

// A write can fail after the position was chosen. The replaceable puddle makes floor the target,
// its on_removing handler unloads the block, and the dirt has nowhere to go. The result must look
// like a refusal: all 5 items remain and the placed handlers are not told of a node that does not
// exist.
TEST_F(PlacingTest, ANodeThatCouldNotBeWrittenIsNotPlacedAndKeepsTheItem) {
    int placed_handlers = 0;
    // The comma operator counts the call and still answers false, so this handler could not be the
    // reason that the item is kept.
    platform::on_node_placed([&](const Position&, const NodeRecord&, ObjectHandle, const NodeRecord&,
                                 const StackValue&) { return ++placed_handlers, false; });
    // Replacing the puddle unloads its block: the write stores nothing.
    define_node("t:puddle", {}, [this](platform::NodeDef& d) {
        d.replaceable = true;
        d.on_removing = [this](const Position&) { server().map().unload_block({0, 0, 0}); };
    });
    platform::write_node(floor, {"t:puddle"});
    const auto [left, placed] = place("t:dirt 5", floor, above_floor);
    EXPECT_FALSE(placed);
    EXPECT_EQ(left, platform::make_stack("t:dirt 5"));
    EXPECT_EQ(placed_handlers, 0);
}

// A pointed node with on_right_click takes the click in place of the placing: the stack it returns
// replaces the given one, and nullopt leaves that stack as it was. Either way placed is false.
// Sneaking skips the handler and places normally.
TEST_F(PlacingTest, RightClickAnswersUnlessThePlacerSneaks) {
    // The button's handler keeps a reference to this variable and stores the wielded stack in it.
    StackValue clicked_with;
    define_node("t:button", {}, [&](platform::NodeDef& d) {
        d.on_right_click = [&](const Position& p, const NodeRecord& node, ObjectHandle clicker,
                               const StackValue& wielded) -> std::optional<StackValue> {
            EXPECT_EQ(p, floor);
            EXPECT_EQ(node.name, "t:button");
            EXPECT_EQ(clicker, player);
            clicked_with = wielded;
            return platform::make_stack("t:stick 7");
        };
    });
    define_node("t:bell", {}, [](platform::NodeDef& d) {
        d.on_right_click = [](const Position&, const NodeRecord&, ObjectHandle,
                              const StackValue&) -> std::optional<StackValue> { return std::nullopt; };
    });

    platform::write_node(floor, {"t:button"});
    auto [left, placed] = place("t:dirt 3", floor, above_floor);
    EXPECT_EQ(left, platform::make_stack("t:stick 7"));
    EXPECT_FALSE(placed);
    EXPECT_EQ(clicked_with, platform::make_stack("t:dirt 3"));
    EXPECT_EQ(name_at(above_floor), "air");

    platform::write_node(floor, {"t:bell"});
    // std::tie writes the new result into the names bound by the first call.
    std::tie(left, placed) = place("t:dirt 3", floor, above_floor);
    EXPECT_EQ(left, platform::make_stack("t:dirt 3"));  // no answer: the stack stays
    EXPECT_FALSE(placed);

    // The bell is still at floor, so the sneak flag alone explains why dirt now goes above it.
    ann().controls.sneak = true;
    std::tie(left, placed) = place("t:dirt 3", floor, above_floor);
    EXPECT_TRUE(placed);
    EXPECT_EQ(left, platform::make_stack("t:dirt 2"));
    EXPECT_EQ(name_at(above_floor), "t:dirt");

    // The standard node placing never asks the pointed node.
    ann().controls.sneak = false;
    platform::write_node(floor, {"t:button"});
    // It still holds the dirt stack from the first click, so it is emptied to let the last check
    // show that the handler was not called again.
    clicked_with = {};
    // Points at a side face, because above_floor is occupied by the dirt of the sneaking step.
    std::tie(left, placed) =
        platform::standard_place_node(platform::make_stack("t:dirt"), player, PointedTarget::at_node(floor, {1, 0, 0}));
    EXPECT_TRUE(placed);
    EXPECT_TRUE(clicked_with.empty());
}

// The expected param2 follows the larger horizontal distance from placer to node: toward +z is 0,
// +x is 1, -z is 2 and -x is 3. For the placer at (1,5,-4) and the node at (0,1,0) the offsets are
// x=-1 and z=4, so z decides and the result is 0; the height difference has no say.
TEST_F(PlacingTest, FacedirTurnsTheFrontTowardThePlacer) {
    platform::write_node(floor, {"t:stone"});
    struct Case {
        Position placer;
        int param2;
    };
    const Case cases[] = {{{0, 0, -3}, 0}, {{-3, 0, 0}, 1}, {{0, 0, 3}, 2}, {{3, 0, 0}, 3}, {{1, 5, -4}, 0}};
    for (const auto& c : cases) {
        ann().position = c.placer;
        ASSERT_TRUE(place("t:chair", floor, above_floor).second);
        EXPECT_EQ(platform::read_node(above_floor).param2, c.param2) << c.placer.x << "," << c.placer.z;
        platform::clear_node(above_floor);
    }
    ASSERT_TRUE(place("t:chair", floor, above_floor, 7).second);  // a given param2 wins
    EXPECT_EQ(platform::read_node(above_floor).param2, 7);
}

// A wallmounted param2 names the side on which the support lies, seen from the new node: 0 above,
// 1 below, 2 and 3 for +x and -x, 4 and 5 for +z and -z. With to_under (1,0,0) the stone stands at
// (6,5,5), the torch goes to (5,5,5) and gets 2.
TEST_F(PlacingTest, WallmountedHangsOnThePointedFace) {
    const Position at{5, 5, 5};
    struct Case {
        Position to_under;
        int wall_side;
    };
    const Case cases[] = {{{0, 1, 0}, 0},  {{0, -1, 0}, 1}, {{1, 0, 0}, 2},
                          {{-1, 0, 0}, 3}, {{0, 0, 1}, 4},  {{0, 0, -1}, 5}};
    for (const auto& c : cases) {
        const Position under = at + c.to_under;
        platform::write_node(under, {"t:stone"});
        ASSERT_TRUE(place("t:torch", under, at).second);
        EXPECT_EQ(platform::read_node(at).param2, c.wall_side);
        platform::clear_node(at);
        platform::clear_node(under);
    }
    // An attached node needs a walkable node to hang on.
    define_node("t:mist", {}, [](platform::NodeDef& d) { d.walkable = false; });
    platform::write_node(at + Position{0, -1, 0}, {"t:mist"});
    EXPECT_FALSE(place("t:torch", at + Position{0, -1, 0}, at).second);
    EXPECT_EQ(name_at(at), "air");
}

// Facedir values come in groups of four: param2 / 4 chooses the axis for the top and the remainder
// is the turn about it, here 0. With from_under (1,0,0) the stone stands at (4,5,5) and the trunk
// gets 12, axis 3. Placing on a floor and against a ceiling both give 0.
TEST_F(PlacingTest, RotatedPlacingTurnsTheTopAlongTheLineFromUnderToAbove) {
    const Position at{5, 5, 5};
    struct Case {
        Position from_under;
        int param2;
    };
    const Case cases[] = {{{0, 1, 0}, 0},  {{0, -1, 0}, 0}, {{0, 0, 1}, 4},
                          {{0, 0, -1}, 8}, {{1, 0, 0}, 12}, {{-1, 0, 0}, 16}};
    for (const auto& c : cases) {
        const Position under = at - c.from_under;
        platform::write_node(under, {"t:stone"});
        const StackValue left = platform::standard_place_rotated(platform::make_stack("t:trunk 2"), player,
                                                                 PointedTarget::at_node(under, at));
        // An item string without a number means a count of one, which is what remains of two.
        EXPECT_EQ(left, platform::make_stack("t:trunk"));
        // Compares the whole record, so its middle value must be 0 too. The extra parentheses keep
        // the preprocessor from splitting the braces at their commas.
        EXPECT_EQ(platform::read_node(at), (NodeRecord{"t:trunk", 0, static_cast<std::uint8_t>(c.param2)}));
        platform::clear_node(at);
        platform::clear_node(under);
    }
}

// The item is taken unless on_placed or one of the node_placed handlers answers true. A true from
// on_placed must not stop the hooks, which are counted in each case. The node stays whatever they
// answer, so placed is true even when all 5 items remain.
TEST_F(PlacingTest, OnPlacedOrAnyPlacedHandlerKeepsTheItem) {
    // The handlers read both answers by reference, so the loop can change them without defining
    // the node anew.
    bool on_placed_answer = false, hook_answer = false;
    int on_placed_calls = 0, hook_calls = 0;
    define_node("t:seed", {}, [&](platform::NodeDef& d) {
        d.on_placed = [&](const Position& p, ObjectHandle placer, const StackValue& stack, const PointedTarget& pt) {
            // The node is already in the map when on_placed runs, while the stack passed in still
            // counts 5: the item is taken afterwards.
            EXPECT_EQ(name_at(p), "t:seed");
            EXPECT_EQ(placer, player);
            EXPECT_EQ(stack.count, 5);
            EXPECT_EQ(pt.under, floor);
            ++on_placed_calls;
            return on_placed_answer;
        };
    });
    server().hooks().node_placed.add(
        [&](const Position& p, const NodeRecord& placed, ObjectHandle, const NodeRecord& old, const StackValue&) {
            EXPECT_EQ(p, above_floor);
            EXPECT_EQ(placed.name, "t:seed");
            EXPECT_EQ(old.name, "air");
            ++hook_calls;
            return hook_answer;
        });
    // This second handler shows that the answers are combined. If the last one decided, the case
    // {false, true} would leave 4 instead of 5.
    server().hooks().node_placed.add(
        [&](const Position&, const NodeRecord&, ObjectHandle, const NodeRecord&, const StackValue&) { return false; });
    platform::write_node(floor, {"t:stone"});
    struct Case {
        bool on_placed, hook;
        int left;
    };
    const Case cases[] = {{false, false, 4}, {true, false, 5}, {false, true, 5}, {true, true, 5}};
    for (const auto& c : cases) {
        on_placed_answer = c.on_placed;
        hook_answer = c.hook;
        const int before = hook_calls;
        const auto [left, placed] = place("t:seed 5", floor, above_floor);
        EXPECT_TRUE(placed);
        EXPECT_EQ(left.count, c.left) << c.on_placed << c.hook;
        EXPECT_EQ(hook_calls, before + 1);
        platform::clear_node(above_floor);
    }
    EXPECT_EQ(on_placed_calls, 4);
}

// An exception in a handler counts as not keeping the item. Both on_placed and the first hook
// throw, yet the node stays and one of the 5 seeds is used up.
TEST_F(PlacingTest, FailingPlacedHandlersStillTakeTheItemAndLetTheOthersRun) {
    define_node("t:seed", {}, [](platform::NodeDef& d) {
        // The return type is written out because a body that only throws would be deduced as void.
        d.on_placed = [](const Position&, ObjectHandle, const StackValue&, const PointedTarget&) -> bool {
            throw std::runtime_error("seed rotted");
        };
    });
    int later = 0;
    server().hooks().node_placed.add([](const Position&, const NodeRecord&, ObjectHandle, const NodeRecord&,
                                        const StackValue&) -> bool { throw std::runtime_error("hook failed"); });
    server().hooks().node_placed.add([&](const Position&, const NodeRecord&, ObjectHandle, const NodeRecord&,
                                         const StackValue&) { return ++later, false; });
    platform::write_node(floor, {"t:stone"});
    const auto [left, placed] = place("t:seed 5", floor, above_floor);
    EXPECT_TRUE(placed);
    EXPECT_EQ(name_at(above_floor), "t:seed");
    EXPECT_EQ(left.count, 4) << "the placed item is taken: no duplicate";
    EXPECT_EQ(later, 1);
}

TEST_F(PlacingTest, ProtectedPlaceIsRefusedAndReported) {
    // A true answer means that the change is forbidden. Only above_floor is closed to ann, and as
    // the stone under it is not replaceable, that is the position the dirt needs.
    platform::set_protection_test(
        [&](const Position& p, std::string_view name) { return p == above_floor && name == "ann"; });
    platform::write_node(floor, {"t:stone"});
    const auto [left, placed] = place("t:dirt", floor, above_floor);
    EXPECT_FALSE(placed);
    EXPECT_EQ(left, platform::make_stack("t:dirt"));
    EXPECT_EQ(name_at(above_floor), "air");
    EXPECT_TRUE(server().log().contains("action", "ann tried to change protected node at (0,1,0)"));
}

}  // namespace
