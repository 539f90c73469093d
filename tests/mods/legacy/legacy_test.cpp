/*
 * Checks that worlds written with older item names still work once the alias modules are loaded.
 * One test writes a node, a chest's contents and a player's inventory under old names, then
 * restarts the same world with the current modules and reads all three back. The others start
 * directly with the current modules and look at the alias table, the cooking recipes and the
 * creative list. The restart test depends on its order: the player has to leave before the restart
 * and join again after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/creative/creative.hpp"
#include "mods/default/default.hpp"
#include "mods/external_legacy/external_legacy.hpp"
#include "mods/legacy/legacy.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;

// The module set of a current world. The first run of the restart test leaves it out, so that the
// old names are real definitions there and not aliases.
std::vector<engine::ModuleEntry> with_legacy() {
    return {{"default", {}, mods::load_default},
            {"legacy", {}, mods::load_legacy},
            {"external_legacy", {}, mods::load_external_legacy},
            {"creative", {}, mods::load_creative}};
}

// An old world: a module that still used the bare names wrote them to the map and an inventory.
void load_old_names() {
    // The leading colon is not part of the name: the test below writes this node as locked_chest.
    // Both names have to be defined in the first run so that they can be placed and stored.
    platform::NodeDef chest;
    chest.description = "Locked Chest";
    platform::define_node(":locked_chest", chest);
    platform::ItemDef pick;
    pick.description = "Steel Pick";
    platform::define_tool(":SteelPick", pick);
}

TEST(Legacy, OldWorldsLoadUnderTheCurrentNames) {
    frostvale_test::TestServer t({{"old", {}, load_old_names}});
    t.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
    // The last value, param2 2, is there to show that the renaming keeps the rest of the node.
    platform::write_node({0, 200, 0}, {"locked_chest", 0, 2});
    const auto chest = platform::meta_inventory(platform::node_meta({0, 200, 0}));
    platform::set_list_size(chest, "main", 1);
    platform::add_to_list(chest, "main", "SteelPick");
    ASSERT_TRUE(actions::join(t.server(), "ben").ok);
    const auto inv = *platform::player_inventory(t.server().objects().player_by_name("ben")->handle);
    platform::add_to_list(inv, "main", "SteelPick");
    ASSERT_TRUE(actions::leave(t.server(), "ben").ok);

    // From here the old definitions are gone and the old names can be reached through aliases
    // alone.
    t.restart(with_legacy());
    t.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
    // param1 is compared with itself, so this checks the name and param2 and leaves param1 open.
    EXPECT_EQ(platform::read_node({0, 200, 0}),
              (platform::NodeRecord{"default:chest_locked", platform::read_node({0, 200, 0}).param1, 2}));
    // Stacks inside a node's inventory are stored apart from the node's name, so their renaming
    // needs a check of its own; the player's list after it is a third place.
    EXPECT_EQ(
        platform::stack_name(platform::get_slot(platform::meta_inventory(platform::node_meta({0, 200, 0})), "main", 1)),
        "default:pick_steel");
    ASSERT_TRUE(actions::join(t.server(), "ben").ok);
    const auto again = *platform::player_inventory(t.server().objects().player_by_name("ben")->handle);
    EXPECT_EQ(platform::stack_name(platform::get_slot(again, "main", 1)), "default:pick_steel");
}

class LegacyNames : public ::testing::Test {
protected:
    LegacyNames() : t_(with_legacy()) {}
    frostvale_test::TestServer t_;
};

TEST_F(LegacyNames, OldNamesResolveToDefinedItems) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"stone", "default:stone"},
        {"locked_chest", "default:chest_locked"},
        {"wooden_fence", "default:fence_wood"},
        {"Stick", "default:stick"},
        {"lump_of_clay", "default:clay_lump"},
        {"WPick", "default:pick_wood"},
        {"MesePick", "default:pick_mese"},
        {"STSword", "default:sword_stone"},
        {"SteelAxe", "default:axe_steel"},
        {"diamonds:ingot", "default:diamond"},
        {"diamonds:diamond", "default:diamond"},
        {"moreores:copper_block", "default:copperblock"},
    };
    // Resolving is not enough, since an alias could point to a name nobody defined. The lookup
    // through the old name proves that a definition stands behind it.
    for (const auto& [old_name, new_name] : cases) {
        EXPECT_EQ(platform::resolve_alias(old_name), new_name) << old_name;
        EXPECT_NE(platform::lookup_item_def(old_name), nullptr) << old_name;
    }
    // Aliases are case-sensitive: Stick is one, stick is not and comes back unchanged.
    EXPECT_EQ(platform::resolve_alias("stick"), "stick");
    for (const char* tool : {"WShovel", "STShovel", "SteelShovel", "WAxe", "STAxe", "WSword", "SteelSword", "STPick",
                             "SteelPick", "diamonds:sword", "diamonds:pick", "diamonds:shovel", "diamonds:axe"}) {
        // A missing definition has to end the test here, because the next line reads through the
        // pointer.
        const platform::ItemDef* def = platform::lookup_item_def(tool);
        ASSERT_NE(def, nullptr) << tool;
        EXPECT_EQ(def->item_kind.text(), "tool") << tool;
    }
}

TEST_F(LegacyNames, RatsCookTwiceAndOnlyTheFireflyIsHidden) {
    platform::CraftQuery cook;
    cook.method = "cooking";
    cook.items = {platform::make_stack("rat")};
    const auto once = platform::craft_result(cook).first.item;
    EXPECT_EQ(once.name, "cooked_rat");
    // The first result is fed back in as the input, so the chain is rat, cooked_rat,
    // default:scorched_stuff.
    cook.items = {once};
    EXPECT_EQ(platform::craft_result(cook).first.item.name, "default:scorched_stuff");

    // The creative list is read after one server step, so work left for the first step is done by
    // then.
    t_.server().step(0.1);
    std::vector<std::string> listed;
    for (const auto& stack : platform::get_list_stacks({platform::Inventory::Owner::detached, "creative", {}}, "main"))
        listed.push_back(stack.name);
    const auto has = [&](const char* name) { return std::find(listed.begin(), listed.end(), name) != listed.end(); };
    EXPECT_TRUE(has("rat"));
    EXPECT_TRUE(has("cooked_rat"));
    // Finding the two rats in the same list shows that it was filled, so the firefly's absence
    // means something.
    EXPECT_FALSE(has("firefly"));
}

}  // namespace
