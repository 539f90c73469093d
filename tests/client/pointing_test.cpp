/*
 * Tests what a player does to nodes and entities pointed at, along with looking, keys and choosing
 * the wielded slot. The fixture puts a stone at the origin and joins ann, wield() sets what she
 * holds, and each test then calls engine::actions by her name and checks the world, her stack or
 * the message. An ok result means the action was carried out, not that the world changed: a dig
 * can be ok and leave its node standing. Callbacks here often capture a test's local variables by
 * reference, so the actions that fire them must run while that test is still in scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/hooks.hpp"
#include "tests/client/actions_fixture.hpp"

namespace {

using actions_test::ActionsFixture;
namespace actions = engine::actions;

const platform::Position stone_pos{0, 0, 0};
// A face is given as the step from the pointed node to its neighbour; up on stone_pos points at
// (0,1,0).
const platform::Vector up{0, 1, 0};

class Pointing : public ActionsFixture {
protected:
    Pointing() {
        // Being a liquid is what keeps this node from being pointed at with a bare hand.
        define_node("t:water", [](platform::NodeDef& def) { def.liquid_kind = "source"; });
        platform::write_node(stone_pos, {"t:stone"});
        joined("ann");
    }
    // Replaces the held stack directly instead of through an action, so a test can change tools
    // midway.
    void wield(const std::string& itemstring) {
        platform::set_wielded_stack(handle("ann"), platform::make_stack(itemstring));
    }
};

TEST_F(Pointing, DigPlaceAndPunchAsAClientDoes) {
    std::vector<std::string> punched;
    platform::on_node_punched(
        [&](const platform::Position&, const platform::NodeRecord& node, platform::ObjectHandle p) {
            punched.push_back(platform::object_player_name(p) + " " + node.name);
        });

    // The count goes from 3 to 2 when a stone is placed and back to 3 when its drop is picked up.
    wield("t:stone 3");
    // The face (1,0,0) of the stone at the origin puts the new node at (1,0,0), which the punch
    // and the dig below then aim at.
    ASSERT_TRUE(actions::place(server(), "ann", stone_pos, {1, 0, 0}).ok);
    EXPECT_EQ(platform::read_node({1, 0, 0}).name, "t:stone");
    EXPECT_EQ(platform::wielded_stack(handle("ann")).count, 2);

    ASSERT_TRUE(actions::punch(server(), "ann", {1, 0, 0}).ok);
    EXPECT_EQ(punched, std::vector<std::string>{"ann t:stone"});

    ASSERT_TRUE(actions::dig(server(), "ann", {1, 0, 0}).ok);
    EXPECT_EQ(platform::read_node({1, 0, 0}).name, "air");
    // The wielded slot is main slot 1, so the drop stacks there and does not open a new slot.
    EXPECT_EQ(slot_text(inventory_of("ann"), "main", 1), "t:stone 3") << "the drop joins the wielded stack";
}

TEST_F(Pointing, UnpointableOrUnloadedNodesAndBadFacesAreRefused) {
    platform::write_node({0, 0, 2}, {"t:water"});
    // The actions run while this array is filled, in the order listed, and the loop below only
    // reads their results. They share one world, so a case that wrongly changed something could
    // affect the ones after it.
    const struct {
        const char* what;
        engine::ActionResult result;
    } cases[] = {
        {"dig air", actions::dig(server(), "ann", {0, 5, 0})},
        {"dig unloaded", actions::dig(server(), "ann", {0, 500, 0})},
        {"punch water by hand", actions::punch(server(), "ann", {0, 0, 2})},
        {"place on a diagonal face", actions::place(server(), "ann", stone_pos, {1, 1, 0})},
        {"use with no face", actions::use(server(), "ann", stone_pos, {0, 0, 0})},
        {"dig by a stranger", actions::dig(server(), "nobody", stone_pos)},
        {"hit nothing", actions::hit(server(), "ann", 9999)},
        {"hit itself", actions::hit(server(), "ann", handle("ann").id)},
        {"wield slot 9", actions::wield(server(), "ann", 9)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result.ok) << c.what;
        EXPECT_FALSE(c.result.message.empty()) << c.what;
    }
    // Several cases aim at this stone, among them the stranger's dig, and none may remove it.
    EXPECT_EQ(platform::read_node(stone_pos).name, "t:stone");
}

TEST_F(Pointing, UseGoesToOnUseOrElsePunchesTheNode) {
    platform::PointedTarget seen;
    platform::ItemDef wand;
    // The handler gets its own copy of the stack and returns it one smaller; the returned stack
    // becomes the wielded one. Two uses take the wand from 5 to 3.
    wand.on_use = [&](platform::StackValue stack, platform::ObjectHandle, const platform::PointedTarget& pointed) {
        seen = pointed;
        stack.count -= 1;
        return std::optional<platform::StackValue>(stack);
    };
    platform::define_craft_item("t:wand", wand);
    int punches = 0;
    platform::on_node_punched(
        [&](const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle) { ++punches; });

    wield("t:wand 5");
    ASSERT_TRUE(actions::use(server(), "ann", stone_pos, up).ok);
    EXPECT_EQ(seen.kind, platform::PointedTarget::Kind::node);
    EXPECT_EQ(seen.under, stone_pos);
    // The position above is the one under plus the face: (0,0,0) and up give (0,1,0).
    EXPECT_EQ(seen.above, (platform::Position{0, 1, 0}));
    // With no position given the item's on_use still runs, with a target of kind nothing.
    ASSERT_TRUE(actions::use(server(), "ann").ok);
    EXPECT_EQ(seen.kind, platform::PointedTarget::Kind::nothing);
    EXPECT_EQ(platform::wielded_stack(handle("ann")).count, 3);
    // An item with on_use takes over the click, so the node's punch handlers stay silent.
    EXPECT_EQ(punches, 0);

    // The stick has no on_use, so the same call now falls through to a punch.
    wield("t:stick");
    ASSERT_TRUE(actions::use(server(), "ann", stone_pos, up).ok);
    EXPECT_EQ(punches, 1);
}

TEST_F(Pointing, ThePlaceAnswerNamesTheNodeThePlacingMadeWhereverItsCallbackWrote) {
    // A cover that frosts the node it lands on, and a pole whose new top turns the piece below
    // into a middle piece and itself into a top.
    define_node("t:cover", [](platform::NodeDef& def) {
        // p is the position of the new node, so the write one step down changes the node it was
        // placed against.
        def.on_placed = [](const platform::Position& p, platform::ObjectHandle, const platform::StackValue&,
                           const platform::PointedTarget&) {
            platform::write_node(p + platform::Vector{0, -1, 0}, {"t:frosted"});
            return false;
        };
    });
    define_node("t:frosted");
    define_node("t:pole", [](platform::NodeDef& def) {
        def.on_placed = [](const platform::Position& p, platform::ObjectHandle, const platform::StackValue&,
                           const platform::PointedTarget&) {
            const platform::Position below = p + platform::Vector{0, -1, 0};
            // The piece below is turned first, and only when it is a top, so a pole set on
            // anything else leaves that node alone.
            if (platform::read_node(below).name == "t:pole_top") platform::write_node(below, {"t:pole_middle"});
            platform::write_node(p, {"t:pole_top"});
            return false;
        };
    });
    define_node("t:pole_top");
    define_node("t:pole_middle");

    wield("t:cover");
    // The callback also changed the stone below, but the answer names the node that now stands at
    // the placed position.
    EXPECT_EQ(actions::place(server(), "ann", stone_pos, up).message, "ann placed t:cover at (0,1,0)");
    EXPECT_EQ(platform::read_node(stone_pos).name, "t:frosted");

    // Puts an existing top under the new pole, so the callback writes at both positions. The
    // answer must name t:pole_top at (2,1,0): neither the t:pole that was wielded nor the middle
    // piece below.
    platform::write_node({2, 0, 0}, {"t:pole_top"});
    wield("t:pole");
    EXPECT_EQ(actions::place(server(), "ann", {2, 0, 0}, up).message, "ann placed t:pole_top at (2,1,0)");
    EXPECT_EQ(platform::read_node({2, 0, 0}).name, "t:pole_middle");
}

TEST_F(Pointing, AUseAtANodeSaysWhatItChanged) {
    platform::ItemDef hoe;
    hoe.on_use = [](platform::StackValue stack, platform::ObjectHandle, const platform::PointedTarget& pointed) {
        if (platform::read_node(pointed.under).name == "t:soil") platform::write_node(pointed.under, {"t:tilled"});
        // Soil changes the pointed node itself, while a pit leaves it alone and fills the position
        // above. The pair makes the answer look at both places.
        if (platform::read_node(pointed.under).name == "t:pit") platform::write_node(pointed.above, {"t:stone"});
        // Handing the stack back unchanged keeps the hoe in her hand for the next case.
        return std::optional<platform::StackValue>(stack);
    };
    platform::define_tool("t:hoe", hoe);
    define_node("t:soil");
    define_node("t:tilled");
    define_node("t:pit");
    platform::write_node({1, 0, 0}, {"t:soil"});
    platform::write_node({2, 0, 0}, {"t:pit"});
    wield("t:hoe");
    // When the change is at the pointed node, its position is given once. When it is above, the
    // answer adds where, as in "at (2,1,0)". With no change it says that the node stays.
    const struct {
        platform::Position at;
        const char* answer;
    } cases[] = {
        {stone_pos, "ann used t:hoe at (0,0,0): t:stone stays as it was"},
        {{1, 0, 0}, "ann used t:hoe at (1,0,0): t:soil became t:tilled"},
        {{2, 0, 0}, "ann used t:hoe at (2,0,0): air became t:stone at (2,1,0)"},
    };
    for (const auto& c : cases) {
        const auto result = actions::use(server(), "ann", c.at, up);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.message, c.answer);
    }
    EXPECT_EQ(actions::use(server(), "ann").message, "ann used t:hoe") << "pointing at nothing";
}

TEST_F(Pointing, LookAndKeysAndWield) {
    ASSERT_TRUE(actions::move_to(server(), "ann", {0, 0, 0}).ok);
    // The eyes are 1.5 above the position, so from (0,0,0) this point is level with them and the
    // direction comes out as (1,0,0).
    ASSERT_TRUE(actions::look_at(server(), "ann", {10, 1.5, 0}).ok);
    const auto dir = platform::look_direction(handle("ann"));
    EXPECT_NEAR(dir.x, 1, 1e-9);
    EXPECT_NEAR(dir.y, 0, 1e-9);
    platform::ControlState keys;
    keys.up = keys.sneak = true;
    ASSERT_TRUE(actions::set_keys(server(), "ann", keys).ok);
    EXPECT_TRUE(platform::player_controls(handle("ann")).up);
    EXPECT_TRUE(platform::player_controls(handle("ann")).sneak);
    EXPECT_FALSE(platform::player_controls(handle("ann")).jump);
    // Slot 8 is the last that can be wielded; 9 is among the refused cases above.
    ASSERT_TRUE(actions::wield(server(), "ann", 8).ok);
    EXPECT_EQ(platform::wield_index(handle("ann")), 8);
}

TEST_F(Pointing, NodesBeyondTheWieldedItemsRangeAreRefused) {
    // ann's eyes are at (0,2.5,0); the hand reaches 4 nodes, with a margin of 2.6 for node sizes.
    platform::write_node({0, 0, 6}, {"t:stone"});
    // From the eyes, (0,0,8) is sqrt(2.5² + 8²), about 8.4 away, and past the reach of 4 + 2.6 =
    // 6.6. The node at (0,0,6) is 6.5 away and just inside it.
    platform::write_node({0, 0, 8}, {"t:stone"});
    // For a place the distance is taken to the node pointed at, so all three give the same
    // message.
    for (const auto& far : {actions::dig(server(), "ann", {0, 0, 8}), actions::punch(server(), "ann", {0, 0, 8}),
                            actions::place(server(), "ann", {0, 0, 8}, up)}) {
        EXPECT_FALSE(far.ok);
        EXPECT_EQ(far.message, "the node at (0,0,8) is out of reach of ann (8.4 away, reach 6.6)");
    }
    EXPECT_EQ(platform::read_node({0, 0, 8}).name, "t:stone");
    EXPECT_TRUE(actions::dig(server(), "ann", {0, 0, 6}).ok);

    platform::ItemDef pole;
    // A range of 10 covers the 8.4 even before the margin is added.
    pole.range = 10;
    platform::define_tool("t:pole", pole);
    wield("t:pole");
    EXPECT_TRUE(actions::dig(server(), "ann", {0, 0, 8}).ok) << "a longer tool reaches further";
}

// Each node is built to fail for one reason, and the result is ok with that reason in the message,
// since the dig was tried within the rules.
TEST_F(Pointing, ADigThatLeavesTheNodeSaysWhy) {
    define_node("t:bedrock", [](platform::NodeDef& def) { def.diggable = false; });
    define_node("t:safe", [](platform::NodeDef& def) {
        // This group makes the node diggable by hand, so the refusal can come only from allow_dig.
        def.groups = {{"dig_immediate", 3}};
        def.allow_dig = [](const platform::Position&, platform::ObjectHandle) { return false; };
    });
    // Without dig_immediate a bare hand is not enough for this node.
    define_node("t:ore", [](platform::NodeDef& def) { def.groups = {{"cracky", 1}}; });
    // Has the same group as t:safe but no allow_dig, which leaves protection as the one thing that
    // stops the dig.
    define_node("t:claimed", [](platform::NodeDef& def) { def.groups = {{"dig_immediate", 3}}; });
    const struct {
        const char* node;
        const char* why;
    } cases[] = {
        {"t:bedrock", "t:bedrock at (0,0,1) stays: it is not diggable"},
        {"t:safe", "t:safe at (0,0,1) stays: the node refused the dig"},
        {"t:ore", "t:ore at (0,0,1) stays: it cannot be dug by hand"},
        {"t:claimed", "t:claimed at (0,0,1) stays: it is protected"},
    };
    // Protection is decided by the node's name here, not by its place, so the other three cases at
    // the same position are not affected.
    server().set_protection_test(
        [](const platform::Position& pos, std::string_view) { return platform::read_node(pos).name == "t:claimed"; });
    for (const auto& c : cases) {
        platform::write_node({0, 0, 1}, {c.node});
        const auto result = actions::dig(server(), "ann", {0, 0, 1});
        EXPECT_TRUE(result.ok) << c.node;
        EXPECT_EQ(result.message, c.why);
    }
}

TEST_F(Pointing, ThrowingCallbackIsContainedAndLogged) {
    define_node("t:trap", [](platform::NodeDef& def) {
        def.on_punch = [](const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle) {
            throw std::runtime_error("trap sprung");
        };
    });
    platform::write_node({0, 0, 1}, {"t:trap"});
    int later_handlers = 0;
    // Registered ahead of the counting handler, so that an exception ending the whole round would
    // leave later_handlers at 0.
    platform::on_node_punched([](const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle) {
        throw std::runtime_error("hook failed");
    });
    platform::on_node_punched(
        [&](const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle) { ++later_handlers; });

    // Two exceptions are thrown during this punch, one by the node and one by the hook. Both are
    // logged with their source, and the action still succeeds.
    EXPECT_TRUE(actions::punch(server(), "ann", {0, 0, 1}).ok);
    EXPECT_TRUE(logged_error("on_punch of t:trap: trap sprung"));
    EXPECT_TRUE(logged_error("on_node_punched handler: hook failed"));
    EXPECT_EQ(later_handlers, 1) << "each handler runs on its own";

    ASSERT_TRUE(actions::punch(server(), "ann", stone_pos).ok) << "the server goes on";
    // The failing hook throws again on this plain stone, and the count still rises from 1 to 2.
    EXPECT_EQ(later_handlers, 2);

    // A throwing join handler is logged; the other handlers and the join itself go on.
    int joins = 0;
    platform::on_player_join([](platform::ObjectHandle) { throw std::runtime_error("bad join"); });
    platform::on_player_join([&](platform::ObjectHandle) { ++joins; });
    EXPECT_TRUE(actions::join(server(), "bob").ok);
    EXPECT_TRUE(logged_error("bad join"));
    EXPECT_EQ(joins, 1);
    EXPECT_TRUE(player("bob").online);
}

TEST_F(Pointing, ClickAndHitReachTheEntity) {
    int clicks = 0, punches = 0;
    platform::ToolCaps got;
    platform::EntityType probe;
    probe.on_right_click = [&](platform::EntityInstance&, platform::ObjectHandle) { ++clicks; };
    probe.on_punch = [&](platform::EntityInstance&, platform::ObjectHandle, double, const platform::ToolCaps& caps,
                         const platform::Vector&) {
        ++punches;
        got = caps;
    };
    platform::define_entity_type("t:probe", probe);
    platform::ItemDef sword;
    // The capabilities are optional on an item, so they are created before a damage group can be
    // set.
    sword.tool_caps = platform::ToolCaps{};
    sword.tool_caps->damage_groups["fleshy"] = 6;
    platform::define_tool("t:sword", sword);
    // The type must be defined before it is spawned. The place is about 2.5 from ann's eyes, so
    // click and hit can both reach it.
    const auto target = platform::spawn_entity({2, 1, 0}, "t:probe");
    ASSERT_TRUE(target);

    ASSERT_TRUE(actions::click(server(), "ann", target.id).ok);
    wield("t:sword");
    ASSERT_TRUE(actions::hit(server(), "ann", target.id).ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(punches, 1);
    // Shows that the punch carried the sword's own capabilities and not those of the hand that did
    // the click.
    EXPECT_EQ(got.damage_groups["fleshy"], 6);
}

}  // namespace
