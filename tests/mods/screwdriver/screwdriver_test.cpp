/*
 * Checks how the tool turns a node, by its mode and the face that is clicked, and when it must
 * leave the node alone. The tests share one node position, write the node they need there, put a
 * tool in the player's hand and use it. The results are read from the node's param2 and from the
 * stack in the hand, which carries the mode and the wear on to the next use. A use that turns
 * nothing must add no wear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "mods/screwdriver/screwdriver.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::Position;
using platform::StackValue;
using platform::Vector;

constexpr Position N{0, 200, 0};

// Faces by number: top, +z, -z, +x, -x, bottom.
const Vector faces[] = {{0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}};

class ScrewdriverTest : public ::testing::Test {
protected:
    ScrewdriverTest() : t_({{"default", {}, mods::load_default}, {"screwdriver", {}, mods::load_screwdriver}}) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        EXPECT_TRUE(actions::join(t_.server(), "bea").ok);
        EXPECT_TRUE(actions::move_to(t_.server(), "bea", {2, 200.5, 2}).ok);  // within reach of N
        bea = t_.server().objects().player_by_name("bea")->handle;
    }
    // The mode is written both into the item name and into the stack's text. The text is what the
    // tool goes by: a name ending in 2 with the text "7" counts as having no mode.
    StackValue in_mode(int mode, int wear = 0) {
        StackValue s = platform::make_stack("screwdriver:screwdriver" + std::to_string(mode));
        platform::set_stack_meta_text(s, std::to_string(mode));
        platform::set_stack_wear(s, wear);
        return s;
    }
    // Puts the given stack in the hand before each use, so wear does not build up unless the
    // caller passes the wielded stack back in. The result tells whether the action went through,
    // not whether the node turned.
    bool use(const StackValue& held, int face = 0) {
        platform::set_wielded_stack(bea, held);
        return actions::use(t_.server(), "bea", N, faces[face]).ok;
    }
    std::vector<std::string> chat() {
        std::vector<std::string> lines;
        for (const auto& line : t_.server().objects().player_by_name("bea")->view.chat.entries())
            lines.push_back(line.text);
        return lines;
    }
    static int facing() { return platform::read_node(N).param2; }

    frostvale_test::TestServer t_;
    platform::ObjectHandle bea;
};

TEST_F(ScrewdriverTest, TurnsByModeAndFace) {
    struct Case {
        int mode, face, before, after;
    };
    // A param2 value is 4 * axis + rotation, from 0 to 23. Mode 1 turns within one axis, so 3 goes
    // to 0 and 7 to 4. Mode 3 steps to the next axis with rotation 0: 5 is axis 1, so it becomes
    // 8, and 22 is on the last axis, so it wraps to 0. Modes 2 and 4 also depend on the face, as 5
    // going to 8 or 6 in mode 2 shows.
    const Case cases[] = {
        {1, 0, 3, 0}, {1, 3, 7, 4},  {3, 0, 22, 0}, {3, 1, 5, 8},   {2, 0, 5, 8}, {2, 1, 5, 6},  {2, 5, 1, 2},
        {2, 3, 0, 4}, {2, 3, 8, 20}, {4, 3, 0, 12}, {4, 3, 12, 13}, {4, 0, 6, 0}, {4, 5, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " face " + std::to_string(c.face) + " from " +
                     std::to_string(c.before));
        platform::write_node(N, {"default:chest", 0, std::uint8_t(c.before)});
        ASSERT_TRUE(use(in_mode(c.mode), c.face));
        EXPECT_EQ(facing(), c.after);
        EXPECT_EQ(platform::stack_wear(platform::wielded_stack(bea)), 327);
    }
}

TEST_F(ScrewdriverTest, ModeChangesCycleAndTellTheUser) {
    platform::write_node(N, {"default:chest", 0, 1});
    // The whole world is protected here, yet the mode changes below succeed, since they do not
    // touch the node.
    platform::set_protection_test([](const Position&, std::string_view) { return true; });
    // A tool without a mode spends its first use on getting mode 1. It sends two lines, the hint
    // and then the mode, and the node keeps its facing.
    ASSERT_TRUE(use(platform::make_stack("screwdriver:screwdriver")));
    StackValue held = platform::wielded_stack(bea);
    EXPECT_EQ(held.name, "screwdriver:screwdriver1");
    EXPECT_EQ(platform::stack_meta_text(held), "1");
    EXPECT_EQ(facing(), 1);
    ASSERT_GE(chat().size(), 2u);
    EXPECT_NE(chat()[chat().size() - 2].find("Hold shift and use to change screwdriwer modes."), std::string::npos);
    EXPECT_NE(chat().back().find("Screwdriver mode : 1 - Change rotation, Don't change axisdir."), std::string::npos);

    ASSERT_TRUE(actions::set_keys(t_.server(), "bea", {.sneak = true}).ok);
    // With sneak held, each use goes one mode further, and 4 is followed by 1. The stack is taken
    // back from the hand each time because the new mode is stored in it.
    for (int next : {2, 3, 4, 1}) {
        const auto lines_before = chat().size();
        ASSERT_TRUE(use(platform::wielded_stack(bea)));
        EXPECT_EQ(platform::wielded_stack(bea).name, "screwdriver:screwdriver" + std::to_string(next));
        EXPECT_EQ(chat().size(), lines_before + 1);
    }
    EXPECT_EQ(facing(), 1);
    EXPECT_EQ(platform::stack_wear(platform::wielded_stack(bea)), 0);
}

TEST_F(ScrewdriverTest, ModeOutsideItsRangeCountsAsNone) {
    platform::write_node(N, {"default:chest", 0, 1});
    StackValue odd = platform::make_stack("screwdriver:screwdriver2");
    platform::set_stack_meta_text(odd, "7");
    ASSERT_TRUE(use(odd));
    EXPECT_EQ(platform::wielded_stack(bea).name, "screwdriver:screwdriver1");
    EXPECT_EQ(facing(), 1);
}

TEST_F(ScrewdriverTest, RefusalsTurnNothingAndWearNothing) {
    struct Case {
        const char* what;
        platform::NodeRecord node;
        const char* owner_key;  // metadata naming another owner, or nullptr
    };
    // The last case is an ordinary chest carrying "doors_owner", so that key alone is enough for a
    // refusal. The first two are refused for the kind of node, whoever owns it.
    const Case cases[] = {
        {"no Facing", {"default:stone", 0, 0}, nullptr},
        {"wall-mounted", {"default:torch", 0, 1}, nullptr},
        {"locked chest of another", {"default:chest_locked", 0, 1}, "owner"},
        {"door half of another", {"default:chest", 0, 1}, "doors_owner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::write_node(N, c.node);
        if (c.owner_key) platform::set_text(platform::node_meta(N), c.owner_key, "ben");
        use(in_mode(1));
        EXPECT_EQ(platform::read_node(N).param2, c.node.param2);
        EXPECT_EQ(platform::stack_wear(platform::wielded_stack(bea)), 0);
    }
    // The last chat line comes from the last case, so it must name the other owner.
    EXPECT_NE(chat().back().find("ben"), std::string::npos);

    platform::write_node(N, {"default:chest", 0, 1});
    // Protection is switched on only after the loop, so the refusals above come from the nodes
    // themselves. The log entry below shows that this one comes from protection.
    platform::set_protection_test([](const Position&, std::string_view) { return true; });
    use(in_mode(1));
    EXPECT_EQ(facing(), 1);
    EXPECT_EQ(platform::stack_wear(platform::wielded_stack(bea)), 0);
    EXPECT_TRUE(t_.server().log().contains("action", "bea tried to change protected node at (0,200,0)"));
}

TEST_F(ScrewdriverTest, OwnNodesTurnAndMetadataStays) {
    platform::write_node(N, {"default:chest_locked", 0, 0});
    platform::set_text(platform::node_meta(N), "owner", "bea");
    ASSERT_TRUE(use(in_mode(1)));
    EXPECT_EQ(facing(), 1);
    // Turning must change param2 in place; setting the node afresh could lose its owner.
    EXPECT_EQ(platform::get_text(platform::node_meta(N), "owner"), "bea");
}

TEST_F(ScrewdriverTest, BreaksAfterTwoHundredAndOneTurns) {
    platform::write_node(N, {"default:chest", 0, 0});
    platform::set_wielded_stack(bea, in_mode(1));
    // Uses the action directly, as the fixture's own use() would put a new tool in the hand each
    // time and the wear would never add up.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(actions::use(t_.server(), "bea", N, faces[0]).ok);
    EXPECT_EQ(platform::stack_wear(platform::wielded_stack(bea)), 65400);
    // Each turn costs 327, so 200 turns make 65400. One more would reach 65727, beyond the 16-bit
    // limit of 65535, and the tool is gone. That last turn still counts: 201 turns leave the
    // facing at 1.
    ASSERT_TRUE(actions::use(t_.server(), "bea", N, faces[0]).ok);
    EXPECT_EQ(facing(), 201 % 4);
    EXPECT_TRUE(platform::wielded_stack(bea).empty());
}

TEST_F(ScrewdriverTest, SameAboveAndUnderStopsFaceModes) {
    platform::write_node(N, {"default:chest", 0, 0});
    StackValue held = in_mode(2);
    // With the same position above and under, no face can be worked out. Mode 2 needs one and
    // throws before the node changes, while mode 1 turns without it.
    EXPECT_THROW(mods::screwdriver_handler(held, bea, platform::PointedTarget::at_node(N, N)), std::runtime_error);
    EXPECT_EQ(facing(), 0);
    held = in_mode(1);
    mods::screwdriver_handler(held, bea, platform::PointedTarget::at_node(N, N));
    EXPECT_EQ(facing(), 1);
    // The handler changes the stack it is given, so a fresh one is needed to show that pointing at
    // nothing leaves it as it was.
    held = in_mode(1);
    mods::screwdriver_handler(held, bea, platform::PointedTarget{});  // the sky: nothing
    EXPECT_EQ(held, in_mode(1));
}

}  // namespace
