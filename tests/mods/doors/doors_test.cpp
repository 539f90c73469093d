/*
 * Drives the doors module through player actions on a small stone floor and checks the door nodes,
 * the items used and the owner metadata. A door is two stacked nodes, a "_b_" half at y 200 and a
 * "_t_" half at y 201, whose names end in the same variant, 1 or 2. Tests wield an item and place
 * it on the floor, or write halves directly; clicking then swaps both halves to the other variant
 * with a new param2. Steel doors also store an owner on each half, which decides who may click or
 * dig. Success of an action does not mean a door changed, so tests read the nodes back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "mods/doors/doors.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::NodeRecord;
using platform::Position;
using platform::Vector;
using Settings = std::vector<std::pair<std::string, std::string>>;

// The face pointed at when placing: the top of a floor node at y 199, which puts the lower half at
// y 200.
constexpr Vector up{0, 1, 0};

// The base and doors modules; a stone floor at y 199 from x -3 to 3 along z 0; "bea" and "ben"
// stand south of it looking north (+z), so a door placed there faces 0 and its left is -x.
class DoorsTest : public ::testing::Test {
protected:
    // Settings are passed in because the server is built here, before the body of a derived
    // fixture's constructor runs.
    explicit DoorsTest(const Settings& settings = {})
        : t_({{"default", {}, mods::load_default}, {"doors", {}, mods::load_doors}}, frostvale_test::fresh_world_dir(),
             settings) {
        // The area must be loaded before the floor is written. It covers the floor, the players
        // and the cells above where doors stand.
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        for (int x = -3; x <= 3; ++x) platform::write_node({double(x), 199, 0}, {"default:stone"});
        // Footing for the players, who stand at z -3, off the strip of floor at z 0.
        platform::write_node({0, 199, -3}, {"default:stone"});
        for (const char* name : {"bea", "ben"}) {
            // Fatal assertions return from the enclosing function and cannot be used in a
            // constructor, hence EXPECT here.
            EXPECT_TRUE(actions::join(t_.server(), name).ok);
            EXPECT_TRUE(actions::move_to(t_.server(), name, {0, 200, -3}).ok);
            // Looking from z -3 to z 0 sets the direction the door is placed in; another view
            // would change the expected param2 and which side counts as left.
            EXPECT_TRUE(actions::look_at(t_.server(), name, {0, 201.5, 0}).ok);
        }
        bea = handle("bea");
    }
    // The lookup result is used unchecked, so the player must have joined first.
    platform::ObjectHandle handle(const char* name) { return t_.server().objects().player_by_name(name)->handle; }
    // Replaces whatever the player held. The item string may carry a count, as in "doors:door_wood
    // 3".
    void wield(const char* who, const std::string& itemstring) {
        platform::set_wielded_stack(handle(who), platform::make_stack(itemstring));
    }
    // x picks a floor node from -3 to 3. The result tells that the action was carried out, not
    // that a door stands: a blocked placement also returns true.
    bool place_door(const char* who, double x) { return actions::place(t_.server(), who, {x, 199, 0}, up).ok; }
    // Clicking uses the same place action as building, aimed at the south face that the players
    // look at.
    bool click(const char* who, const Position& p) { return actions::place(t_.server(), who, p, {0, 0, -1}).ok; }
    static NodeRecord at(const Position& p) { return platform::read_node(p); }
    static Position lower(double x) { return {x, 200, 0}; }
    static Position upper(double x) { return {x, 201, 0}; }

    frostvale_test::TestServer t_;
    platform::ObjectHandle bea;
};

class CreativeDoorsTest : public DoorsTest {
protected:
    // With creative mode on, placing a door leaves the wielded stack at its full count.
    CreativeDoorsTest() : DoorsTest({{"creative_mode", "true"}}) {}
};

TEST_F(DoorsTest, DoorStandsOnTwoCellsFacingAwayAndUsesOneItem) {
    wield("bea", "doors:door_wood 3");
    ASSERT_TRUE(place_door("bea", 0));
    // param1 is copied from the node itself, so the comparison covers the name and param2 alone.
    EXPECT_EQ(at(lower(0)), (NodeRecord{"doors:door_wood_b_1", at(lower(0)).param1, 0}));
    EXPECT_EQ(at(upper(0)), (NodeRecord{"doors:door_wood_t_1", at(upper(0)).param1, 0}));
    EXPECT_EQ(platform::stack_count(platform::wielded_stack(bea)), 2);
    EXPECT_EQ(platform::item_group_rating("doors:door_wood_b_1", "not_in_creative_inventory"), 1);
    EXPECT_EQ(platform::item_group_rating("doors:door_wood", "not_in_creative_inventory"), 0);
}

TEST_F(CreativeDoorsTest, CreativePlacingKeepsTheStack) {
    wield("bea", "doors:door_wood 3");
    ASSERT_TRUE(place_door("bea", 0));
    EXPECT_EQ(at(lower(0)).name, "doors:door_wood_b_1");
    EXPECT_EQ(platform::stack_count(platform::wielded_stack(bea)), 3);
}

TEST_F(DoorsTest, DoorBesideItsOwnKindOnTheLeftIsMirrored) {
    wield("bea", "doors:door_wood 3");
    ASSERT_TRUE(place_door("bea", -1));
    ASSERT_TRUE(place_door("bea", 0));
    // The wooden door on -1 lies to the left, so this one gets variant 2 on both halves, and the
    // two form a pair.
    EXPECT_EQ(at(lower(0)).name, "doors:door_wood_b_2");
    EXPECT_EQ(at(upper(0)).name, "doors:door_wood_t_2");
    ASSERT_TRUE(place_door("bea", -2));  // the door on -1 is to its right, not its left
    EXPECT_EQ(at(lower(-2)).name, "doors:door_wood_b_1");
    // The neighbour must be the same kind of door, not just any door, for mirroring.
    wield("bea", "doors:door_steel");
    ASSERT_TRUE(place_door("bea", 1));  // a wooden door on the left does not mirror a steel one
    EXPECT_EQ(at(lower(1)).name, "doors:door_steel_b_1");
}

TEST_F(DoorsTest, BlockedPlacesAndRightClickNodesPlaceNothing) {
    // Only the upper cell is blocked. The lower one is free, so this shows that both are checked
    // before anything is placed or taken from the stack.
    platform::write_node(upper(0), {"default:stone"});
    wield("bea", "doors:door_wood 3");
    EXPECT_TRUE(place_door("bea", 0));
    EXPECT_EQ(at(lower(0)).name, "air");
    EXPECT_EQ(platform::stack_count(platform::wielded_stack(bea)), 3);

    // Pointing at a door: that door opens instead, whatever the keys.
    platform::clear_node(upper(0));
    ASSERT_TRUE(place_door("bea", 0));
    ASSERT_TRUE(actions::set_keys(t_.server(), "bea", {.sneak = true}).ok);
    ASSERT_TRUE(actions::place(t_.server(), "bea", lower(0), {0, 0, -1}).ok);
    EXPECT_EQ(at(lower(0)).name, "doors:door_wood_b_2");
    // This is the cell in front of the clicked face, where a second door would have gone. The
    // count of 2 below comes from the first placement; the click used nothing.
    EXPECT_EQ(at({0, 200, -1}).name, "air");
    EXPECT_EQ(platform::stack_count(platform::wielded_stack(bea)), 2);
}

TEST_F(DoorsTest, ProtectedCellsTakeNoDoor) {
    // Protects the upper cell alone, so the door must be refused although its lower cell is open
    // to the player.
    platform::set_protection_test([](const Position& p, std::string_view) { return p == upper(0); });
    wield("bea", "doors:door_wood 3");
    place_door("bea", 0);
    EXPECT_EQ(at(lower(0)).name, "air");
    EXPECT_EQ(platform::stack_count(platform::wielded_stack(bea)), 3);
}

TEST_F(DoorsTest, ClickingTurnsBothHalvesByThePartnersFacing) {
    struct Case {
        const char* what;
        const char* clicked;
        const char* partner;
        int clicked_param2, partner_param2;
        const char* becomes;
        int facing;
    };
    // Going from variant 1 to 2 adds one to the partner's param2, wrapping 3 to 0; going back
    // subtracts one, wrapping 0 to 3. With 2 on the clicked half and 0 on the partner, both end at
    // 1, where the clicked half's own value would have given 3. A 9 ends as 0 rather than being
    // counted on.
    const Case cases[] = {
        {"variant 1, Facing 3", "_b_1", "_t_1", 3, 3, "_2", 0},
        {"variant 2, Facing 0, back again", "_b_2", "_t_2", 0, 0, "_1", 3},
        {"the partner's Facing counts", "_b_1", "_t_1", 2, 0, "_2", 1},
        {"an upper half clicked", "_t_2", "_b_2", 1, 1, "_1", 0},
        {"a Facing on another axis", "_b_1", "_t_1", 9, 9, "_2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool bottom = std::string(c.clicked).starts_with("_b");
        const Position clicked = bottom ? lower(0) : upper(0), partner = bottom ? upper(0) : lower(0);
        // Writing both halves directly allows pairs whose param2 differ, and overwrites what the
        // previous case left.
        platform::write_node(clicked, {std::string("doors:door_wood") + c.clicked, 0, std::uint8_t(c.clicked_param2)});
        platform::write_node(partner, {std::string("doors:door_wood") + c.partner, 0, std::uint8_t(c.partner_param2)});
        ASSERT_TRUE(click("bea", clicked));
        EXPECT_EQ(at(lower(0)).name, std::string("doors:door_wood_b") + c.becomes);
        EXPECT_EQ(at(upper(0)).name, std::string("doors:door_wood_t") + c.becomes);
        EXPECT_EQ(at(lower(0)).param2, c.facing);
        EXPECT_EQ(at(upper(0)).param2, c.facing);
    }
}

TEST_F(DoorsTest, LoneHalfNeitherTurnsNorTakesOthersAlong) {
    platform::write_node(lower(0), {"doors:door_wood_b_1", 0, 2});
    // The variants differ, so the two halves are no pair although they stand on each other.
    // Clicking the lower one changes nothing, and digging it leaves the upper one standing.
    platform::write_node(upper(0), {"doors:door_wood_t_2", 0, 2});  // another variant's half
    ASSERT_TRUE(click("bea", lower(0)));
    EXPECT_EQ(at(lower(0)), (NodeRecord{"doors:door_wood_b_1", at(lower(0)).param1, 2}));
    ASSERT_TRUE(actions::dig(t_.server(), "bea", lower(0)).ok);
    EXPECT_EQ(at(lower(0)).name, "air");
    EXPECT_EQ(at(upper(0)).name, "doors:door_wood_t_2");
}

TEST_F(DoorsTest, SteelDoorAnswersOnlyItsOwner) {
    wield("bea", "doors:door_steel");
    ASSERT_TRUE(place_door("bea", 0));
    for (const Position& p : {lower(0), upper(0)}) {
        EXPECT_EQ(platform::get_text(platform::node_meta(p), "doors_owner"), "bea");
        EXPECT_EQ(platform::get_text(platform::node_meta(p), "info_text"), "Owned by bea");
    }
    // Ben gets the same pick that bea digs with later, so a refusal comes from ownership and not
    // from the tool.
    wield("ben", "default:pick_steel");
    click("ben", lower(0));
    EXPECT_EQ(at(lower(0)).name, "doors:door_steel_b_1");
    actions::dig(t_.server(), "ben", upper(0));
    EXPECT_EQ(at(upper(0)).name, "doors:door_steel_t_1");

    ASSERT_TRUE(click("bea", lower(0)));
    EXPECT_EQ(at(lower(0)).name, "doors:door_steel_b_2");
    EXPECT_EQ(platform::get_text(platform::node_meta(upper(0)), "doors_owner"), "bea");  // kept through the swap

    // Also clears any door from her hand, so a steel door found in the inventory afterwards comes
    // from the digging.
    wield("bea", "default:pick_steel");
    ASSERT_TRUE(actions::dig(t_.server(), "bea", upper(0)).ok);
    EXPECT_EQ(at(lower(0)).name, "air");
    EXPECT_EQ(at(upper(0)).name, "air");
    const auto inv = *platform::player_inventory(bea);
    EXPECT_TRUE(platform::list_contains(inv, "main", "doors:door_steel"));
    // Digging one half removes both but yields one door: the list holds one and not two.
    EXPECT_FALSE(platform::list_contains(inv, "main", "doors:door_steel 2"));
}

TEST_F(DoorsTest, SteelDoorNeedsItsOwnerOnBothHalves) {
    wield("bea", "doors:door_steel");
    ASSERT_TRUE(place_door("bea", 0));
    // The halves now name different owners. Neither player owns the whole door, so clicks and digs
    // on either half must fail for both.
    platform::set_text(platform::node_meta(upper(0)), "doors_owner", "ben");
    for (const char* who : {"bea", "ben"}) {
        SCOPED_TRACE(who);
        click(who, lower(0));
        click(who, upper(0));
        wield(who, "default:pick_steel");
        actions::dig(t_.server(), who, lower(0));
        actions::dig(t_.server(), who, upper(0));
        EXPECT_EQ(at(lower(0)).name, "doors:door_steel_b_1");
        EXPECT_EQ(at(upper(0)).name, "doors:door_steel_t_1");
    }
}

TEST_F(DoorsTest, OldHalfNamesAndRecipesResolve) {
    EXPECT_EQ(platform::resolve_alias("doors:door_wood_a_o"), "doors:door_wood_t_1");
    EXPECT_EQ(platform::resolve_alias("doors:door_wood_b_c"), "doors:door_wood_b_1");
    platform::CraftQuery query;
    query.items = std::vector<platform::StackValue>(9);
    // In a grid three slots wide these indices fill the two left columns, six ingots in all; the
    // other slots stay empty.
    for (int i : {0, 1, 3, 4, 6, 7}) query.items[i] = platform::make_stack("default:steel_ingot");
    EXPECT_EQ(platform::craft_result(query).first.item.name, "doors:door_steel");
}

}  // namespace
