/*
 * Kills a player on a test server and checks what happens to the items: they go into a bones node
 * at the spot, into one beside it, or onto the ground. The fixture puts two players on a stone
 * floor, and one helper takes ann through death, respawn and a move away, so the bones can be
 * examined afterwards. Bones start out owned by the dead player and open to others once the share
 * time has run, which the tests reach by stepping the server. Derived fixtures change a setting
 * before the server starts and rerun the same death.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <ostream>

#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/bones/bones.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::Position;
using platform::StackValue;
using Settings = std::vector<std::pair<std::string, std::string>>;

// A node that refuses every dig, as another player's locked chest would.
void load_guarded() {
    platform::NodeDef def;
    def.walkable = false;
    // Refuses everyone, so bones cannot take the place of this node.
    def.allow_dig = [](const Position&, platform::ObjectHandle) { return false; };
    platform::define_node("t:guarded", def);
}

// The base module and the bones; "ann" and "bob" stand on a stone floor at y 200.
class Bones : public ::testing::Test {
protected:
    // Settings must be known when the server is built, so derived fixtures hand them in here and
    // cannot change them later in a test.
    explicit Bones(Settings settings = {})
        : t_({{"default", {}, mods::load_default}, {"test", {}, load_guarded}, {"bones", {}, mods::load_bones}},
             frostvale_test::fresh_world_dir(), std::move(settings)) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        for (int x = -4; x <= 4; ++x)
            for (int z = -4; z <= 4; ++z) platform::write_node({double(x), 200, double(z)}, {"default:stone"});
        for (const char* name : {"ann", "bob"}) EXPECT_TRUE(actions::join(t_.server(), name).ok);
        // Slightly off the node centre on purpose of no exact match: these feet still belong to
        // the cell (0,201,0), where the tests look for the bones.
        EXPECT_TRUE(actions::move_to(t_.server(), "ann", {0.3, 200.5, -0.2}).ok);
        EXPECT_TRUE(actions::move_to(t_.server(), "bob", {2, 200.5, 2}).ok);
        ann = platform::find_player("ann");
        // The handle is fetched once and used after the respawn too, so the tests read the same
        // player's lists before and after death.
        inv = *platform::player_inventory(ann);
    }
    void run(double seconds) {
        // Rounds to whole steps of 0.1 seconds; long waits are stepped in full, so 1190 seconds
        // take 11900 steps.
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) t_.server().step(0.1);
    }
    // The order matters: one step handles the death, then comes the respawn, and the move leaves
    // ann away from the bones at (3,200.5,-3). A failed ASSERT here returns from this helper but
    // not from the test that called it.
    void die() {
        platform::set_object_hp(ann, 0);
        run(0.1);
        ASSERT_TRUE(actions::respawn(t_.server(), "ann").ok);
        ASSERT_TRUE(actions::move_to(t_.server(), "ann", {3, 200.5, -3}).ok);
        run(0.1);
    }
    static std::string text(const Position& pos, const char* key) {
        return platform::get_text(platform::node_meta(pos), key);
    }
    // The vector counts from 0 while slots count from 1, so slot 7 is read as [6].
    static std::vector<StackValue> bones_main(const Position& pos) {
        return platform::get_list_stacks(platform::meta_inventory(platform::node_meta(pos)), "main");
    }
    engine::ActionResult take(const std::string& who, const Position& pos, int slot) {
        // The cast cuts off fractions, so pos must hold whole numbers; (0,201,0) becomes
        // "nodemeta:0,201,0".
        const std::string at = "nodemeta:" + std::to_string(int(pos.x)) + "," + std::to_string(int(pos.y)) + "," +
                               std::to_string(int(pos.z));
        // Slot 20 of the taker's own list is the target, a slot that the tests using this helper
        // leave empty.
        return actions::move_items(t_.server(), who, {at, "main", slot}, {"current_player", "main", 20});
    }
    // Collects the dropped stacks within 4 nodes of the usual spot. Players and entities of other
    // kinds are passed over by the two null checks.
    std::vector<StackValue> lying_items() {
        std::vector<StackValue> found;
        for (auto object : platform::objects_in_radius({0, 201, 0}, 4))
            if (auto* record = platform::entity_record(object))
                if (auto* item = std::any_cast<platform::DroppedItem>(&record->own))
                    found.push_back(platform::make_stack(item->carried_item));
        return found;
    }

    frostvale_test::TestServer t_;
    platform::ObjectHandle ann;
    platform::Inventory inv;
};

TEST_F(Bones, TheDeadPlayersListsGoIntoBonesFacingTheirLook) {
    platform::set_slot(inv, "main", 1, "default:torch 5");
    platform::set_slot(inv, "main", 7, "default:cobble 3");
    platform::set_slot(inv, "craft", 2, "default:cobble 4");
    platform::set_slot(inv, "craft", 9, "default:stick");
    // From x 0.3 this look points almost straight along -x, which is the direction the param2
    // check expects.
    ASSERT_TRUE(actions::look_at(t_.server(), "ann", {-5, 201.5, 0}).ok);
    die();
    const Position spot{0, 201, 0};
    const platform::NodeRecord node = platform::read_node(spot);
    EXPECT_EQ(node.name, "bones:bones");
    EXPECT_EQ(node.param2, platform::facedir_from_direction({-1, 0, 0}));
    EXPECT_TRUE(platform::list_is_empty(inv, "main"));
    EXPECT_TRUE(platform::list_is_empty(inv, "craft"));
    const auto kept = bones_main(spot);
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_EQ(kept[0], platform::make_stack("default:torch 5"));
    EXPECT_EQ(kept[6], platform::make_stack("default:cobble 7"));  // the grid's cobble joins the main list's
    // Slot 2 was the first free one in the main list, so the stick from the craft grid lands
    // there.
    EXPECT_EQ(kept[1], platform::make_stack("default:stick"));
    EXPECT_EQ(text(spot, "info_text"), "ann's fresh bones");
    EXPECT_EQ(text(spot, "owner"), "ann");
    EXPECT_EQ(text(spot, "form"), mods::bones_files::bones_form);
}

TEST_F(Bones, OthersMayTakeOnlyOnceTheShareTimeHasPassed) {
    platform::set_slot(inv, "main", 1, "default:torch 5");
    platform::set_slot(inv, "main", 2, "default:cobble");
    die();
    const Position spot{0, 201, 0};
    // Others may open the form before the share time is over; it is the taking that is refused.
    ASSERT_TRUE(actions::place(t_.server(), "bob", spot, {0, 1, 0}).ok);  // the form opens
    EXPECT_FALSE(take("bob", spot, 1).ok);
    // The result is left unread: what counts is that the node is still there afterwards.
    actions::dig(t_.server(), "bob", spot);
    EXPECT_EQ(platform::read_node(spot).name, "bones:bones");
    // With the default of 1200 seconds the bones are still private after 1190; 21 more take them
    // past the limit and the owner is cleared.
    run(1190);
    EXPECT_EQ(text(spot, "owner"), "ann");
    run(21);
    EXPECT_EQ(text(spot, "owner"), "");
    EXPECT_EQ(text(spot, "info_text"), "ann's old bones");
    EXPECT_TRUE(take("bob", spot, 1).ok);
    EXPECT_EQ(text(spot, "form"), mods::bones_files::bones_form);  // emptied by another: the form stays
}

TEST_F(Bones, TheOwnerTakingTheLastItemMakesThemOldAndOpenToAll) {
    platform::set_slot(inv, "main", 1, "default:torch 5");
    die();
    const Position spot{0, 201, 0};
    EXPECT_FALSE(take("bob", spot, 1).ok);
    // Taking the last stack clears owner and form at once, without waiting for the share time, so
    // bob can dig straight away.
    ASSERT_TRUE(take("ann", spot, 1).ok);
    EXPECT_EQ(text(spot, "info_text"), "ann's old bones");
    EXPECT_EQ(text(spot, "form"), "");
    EXPECT_EQ(text(spot, "owner"), "");
    ASSERT_TRUE(actions::dig(t_.server(), "bob", spot).ok);
    EXPECT_EQ(platform::read_node(spot).name, "air");
}

TEST_F(Bones, ARefusedDigAtTheSpotPutsTheBonesBesideIt) {
    platform::write_node({0, 201, 0}, {"t:guarded"});
    platform::set_slot(inv, "main", 3, "default:torch 5");
    die();
    EXPECT_EQ(platform::read_node({0, 201, 0}).name, "t:guarded");
    const auto found = platform::find_nodes_in_box({-1, 200, -1}, {1, 202, 1}, {"bones:bones"});
    ASSERT_EQ(found.size(), 1u);
    // Distance 1 means a cell that shares a face with the spot; a diagonal one would be about 1.41
    // away.
    EXPECT_EQ(platform::pos_distance(found[0], {0, 201, 0}), 1);
    // The stack keeps its slot: set in slot 3, read at index 2.
    EXPECT_EQ(bones_main(found[0])[2], platform::make_stack("default:torch 5"));
}

TEST_F(Bones, DyingTwiceAtOneSpotKeepsTheFirstBonesItems) {
    platform::set_slot(inv, "main", 1, "default:torch 5");
    die();
    // die() left ann elsewhere, so she must go back to die in the same cell. Her list was emptied
    // into the first bones, hence the new stack.
    ASSERT_TRUE(actions::move_to(t_.server(), "ann", {0.3, 200.5, -0.2}).ok);
    platform::set_slot(inv, "main", 1, "default:cobble 2");
    die();
    EXPECT_EQ(bones_main({0, 201, 0})[0], platform::make_stack("default:torch 5"));
    const auto found = platform::find_nodes_in_box({-2, 199, -2}, {2, 203, 2}, {"bones:bones"});
    ASSERT_EQ(found.size(), 2u);
    // Tells the two apart by position, so the order in which the search returns them does not
    // matter.
    const Position second = found[0] == Position{0, 201, 0} ? found[1] : found[0];
    EXPECT_EQ(bones_main(second)[0], platform::make_stack("default:cobble 2"));
}

TEST_F(Bones, WithNoFreeCellNearTheItemsAreDroppedThere) {
    // Fills the 5 by 5 by 5 cells around the spot, floor included, with nodes that refuse the dig.
    // The search below covers the same box.
    for (int x = -2; x <= 2; ++x)
        for (int y = 199; y <= 203; ++y)
            for (int z = -2; z <= 2; ++z) platform::write_node({double(x), double(y), double(z)}, {"t:guarded"});
    platform::set_slot(inv, "main", 1, "default:torch 5");
    platform::set_slot(inv, "craft", 1, "default:stick 2");
    die();
    EXPECT_TRUE(platform::find_nodes_in_box({-2, 199, -2}, {2, 203, 2}, {"bones:bones"}).empty());
    EXPECT_TRUE(platform::list_is_empty(inv, "main"));
    const auto lying = lying_items();
    // One dropped item for the stack in main and one for the stack in the craft grid.
    EXPECT_EQ(lying.size(), 2u);
}

TEST_F(Bones, TheWorldDoesNotDigBonesThatHoldItems) {
    platform::set_slot(inv, "main", 1, "default:torch 5");
    die();
    // A dig without a player is refused while items are inside, although the owner's own dig is
    // allowed in the next test.
    platform::dig_node_as_world({0, 201, 0});
    EXPECT_EQ(platform::read_node({0, 201, 0}).name, "bones:bones");
}

// Digging bones that still hold items hands the items on; none are lost with the node.
TEST_F(Bones, DiggingBonesThatHoldItemsHandsTheItemsToTheDigger) {
    platform::set_slot(inv, "main", 1, "default:dirt 10");
    platform::set_slot(inv, "main", 2, "default:wood 5");
    die();
    const Position spot{0, 201, 0};
    // Brings ann back near the bones after die() moved her off.
    ASSERT_TRUE(actions::move_to(t_.server(), "ann", {1, 200.5, 1}).ok);
    ASSERT_TRUE(actions::dig(t_.server(), "ann", spot).ok);
    EXPECT_EQ(platform::read_node(spot).name, "air");
    EXPECT_TRUE(platform::list_contains(inv, "main", "default:dirt 10"));
    EXPECT_TRUE(platform::list_contains(inv, "main", "default:wood 5"));
    // The digger gets the bones node as an item besides the contents.
    EXPECT_TRUE(platform::list_contains(inv, "main", "bones:bones"));
    EXPECT_TRUE(lying_items().empty());

    // Public bones dug by a player whose main is full: the items lie where the bones were.
    ASSERT_TRUE(actions::move_to(t_.server(), "ann", {0.3, 200.5, -0.2}).ok);
    platform::set_slot(inv, "main", 1, "default:torch 5");
    die();
    // Past the default 1200 seconds, so that bob is allowed to dig.
    run(1210);
    ASSERT_EQ(text(spot, "owner"), "");
    const platform::Inventory bob = *platform::player_inventory(platform::find_player("bob"));
    // All 32 slots hold 99 stone, so neither the torches nor the bones find room.
    platform::set_list_stacks(bob, "main", std::vector<StackValue>(32, platform::make_stack("default:stone 99")));
    ASSERT_TRUE(actions::dig(t_.server(), "bob", spot).ok);
    EXPECT_EQ(platform::read_node(spot).name, "air");
    const auto lying = lying_items();
    // Searches for the torches alone, so other stacks lying there do not matter.
    EXPECT_NE(std::find(lying.begin(), lying.end(), platform::make_stack("default:torch 5")), lying.end());
}

// The same fixture with creative mode set before the modules load.
class CreativeBones : public Bones {
protected:
    CreativeBones() : Bones({{"creative_mode", "true"}}) {}
};

TEST_F(CreativeBones, ADeathPlacesNoBonesAndKeepsTheInventory) {
    platform::set_slot(inv, "main", 1, "default:torch 5");
    die();
    EXPECT_EQ(platform::read_node({0, 201, 0}).name, "air");
    EXPECT_TRUE(platform::list_contains(inv, "main", "default:torch 5"));
}

// One value of the share time setting and the times between which the owner must be cleared.
struct ShareCase {
    const char* setting;
    double private_until, public_by;  // seconds after the death; 0 = never public
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// ShareCase; without it a failure would print the raw bytes.
void PrintTo(const ShareCase& c, std::ostream* os) { *os << "bones_share_time=" << c.setting; }

class ShareTime : public Bones, public ::testing::WithParamInterface<ShareCase> {
protected:
    // GetParam() can be used this early because GoogleTest sets the parameter before it constructs
    // the fixture.
    ShareTime() : Bones({{"bones_share_time", GetParam().setting}}) {}
};

TEST_P(ShareTime, BonesGoPublicByTheSetting) {
    platform::set_slot(inv, "main", 1, "default:torch 5");
    die();
    const ShareCase c = GetParam();
    // Stops half a second short of the limit. For "60" that is 59.5 seconds, and the second run
    // adds 70.5 - 60 + 0.5 = 11, ending at 70.5.
    run(c.private_until - 0.5);
    EXPECT_EQ(text({0, 201, 0}, "owner"), "ann");
    // With "0" there is no public time to wait for; the check after 2999.5 seconds has already
    // shown that ann still owns the bones.
    if (c.public_by > 0) {
        run(c.public_by - c.private_until + 0.5);
        EXPECT_EQ(text({0, 201, 0}, "owner"), "");
    }
}

// "soon" and "nan" are not usable numbers and must behave like the default of 1200 seconds. The
// upper times leave 10.5 seconds after the limit for the change to happen.
INSTANTIATE_TEST_SUITE_P(Settings, ShareTime,
                         ::testing::Values(ShareCase{"60", 60, 70.5}, ShareCase{"0", 3000, 0},
                                           ShareCase{"soon", 1200, 1210.5}, ShareCase{"nan", 1200, 1210.5}),
                         [](const ::testing::TestParamInfo<ShareCase>& test) {
                             // The setting becomes part of the test name, so a new value may hold
                             // just letters, digits and underscores.
                             return std::string("setting_") + test.param.setting;
                         });

}  // namespace
