/*
 * Checks the default module's hand and tools at two levels. The first tests read the registered
 * definitions and ask the dig rules directly whether a tool's capabilities beat a node's groups,
 * with no node placed. The last two place real nodes and dig them as the fixture's player, then
 * look at the world, the inventory and the wear of the wielded stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/rules/dig_rules.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/mods/default/base_world.hpp"

namespace {

namespace actions = engine::actions;
using platform::GroupRatings;
using platform::Position;

// Kinds and materials are multiplied into names such as "default:pick_wood", 4 by 6 making 24, so
// a word added to either list demands a registered tool for every combination.
const std::vector<std::string> kinds = {"pick", "shovel", "axe", "sword"};
const std::vector<std::string> materials = {"wood", "stone", "steel", "bronze", "mese", "diamond"};
const std::vector<std::string> dig_groups = {"cracky", "crumbly", "choppy", "snappy", "oddly_breakable_by_hand"};

std::vector<std::string> tool_names() {
    std::vector<std::string> names;
    for (const auto& kind : kinds)
        for (const auto& material : materials) names.push_back("default:" + kind + "_" + material);
    return names;
}

class BaseTools : public base_test::BaseWorld {
protected:
    // The hand and the 24 tools: every item that digs outside creative mode.
    static std::vector<const platform::ItemDef*> diggers() {
        // Lookups are stored unchecked, so an entry may be null; someone_digs() skips those
        // instead of failing.
        std::vector<const platform::ItemDef*> all{platform::lookup_item_def("")};
        for (const auto& name : tool_names()) all.push_back(platform::lookup_item_def(name));
        return all;
    }
    // Takes bare group ratings, so a test can try combinations that no registered node has. One
    // successful digger is enough.
    static bool someone_digs(const GroupRatings& groups) {
        for (const auto* item : diggers())
            if (item && item->tool_caps && engine::dig_outcome(groups, *item->tool_caps)) return true;
        return false;
    }
    // An unknown tool, an unknown node or a tool without capabilities all count as not digging.
    static bool digs(const std::string& tool, const std::string& node) {
        const auto* item = platform::lookup_item_def(tool);
        const auto* def = platform::lookup_node_def(node);
        return item && def && item->tool_caps && engine::dig_outcome(def->groups, *item->tool_caps);
    }
    platform::StackValue wielded() { return platform::wielded_stack(ann); }
    // The node is read at the moment of the call, so it has to be written to the world beforehand.
    void dig_as_ann(const Position& p) { platform::standard_dig_node(p, platform::read_node(p), ann); }
    bool inventory_has(const std::string& itemstring) {
        return platform::list_contains(*platform::player_inventory(ann), "main", itemstring);
    }
};

TEST_F(BaseTools, EveryToolIsDefinedWearsAndShowsItself) {
    for (const auto& name : tool_names()) {
        SCOPED_TRACE(name);
        const auto* tool = platform::lookup_item_def(name);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->item_kind.text(), "tool");
        EXPECT_FALSE(tool->description.empty());
        EXPECT_FALSE(tool->inventory_image.empty());
        // Fatal, because the lines below dereference the capabilities.
        ASSERT_TRUE(tool->tool_caps);
        ASSERT_FALSE(tool->tool_caps->dig_caps.empty());
        for (const auto& [group, cap] : tool->tool_caps->dig_caps) {
            EXPECT_GT(cap.uses, 0) << group;
            EXPECT_FALSE(cap.times.empty()) << group;
        }
        EXPECT_GT(tool->tool_caps->punch_interval, 0);
        EXPECT_GT(tool->tool_caps->damage_groups.at("fleshy"), 0);
    }
    const auto* hand = platform::lookup_item_def("");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->item_kind.text(), "none");
    ASSERT_TRUE(hand->tool_caps);
    EXPECT_FALSE(t_.server().log().contains("error", "define"));
}

TEST_F(BaseTools, TogetherTheyDigEveryGroupAtEveryRating) {
    for (const auto& group : dig_groups)
        for (int rating = 1; rating <= 3; ++rating)
            EXPECT_TRUE(someone_digs({{group, rating}})) << group << " " << rating;
    // A high level must not put the hardest cracky rating out of reach of every tool.
    EXPECT_TRUE(someone_digs({{"cracky", 1}, {"level", 3}}));
    EXPECT_TRUE(someone_digs({{"fleshy", 3}, {"dig_immediate", 3}}));
}

TEST_F(BaseTools, EveryDiggableBaseNodeIsDugBySomeTool) {
    for (const auto& [name, item] : platform::all_item_defs()) {
        // Nodes, tools and other items share one registry; the cast gives null for whatever is not
        // a node.
        const auto* node = dynamic_cast<const platform::NodeDef*>(item);
        // The cloud is left out by name, not through its diggable flag.
        if (!node || !name.starts_with("default:") || !node->diggable || name == "default:cloud") continue;
        EXPECT_TRUE(someone_digs(node->groups)) << name;
    }
}

TEST_F(BaseTools, MaterialsDecideWhatEachToolDigs) {
    struct Case {
        const char* tool;
        const char* node;
        bool digs;
    };
    // Neighbouring rows mark where a material stops being enough: the hand digs wood but not
    // stone, and the steel pick digs obsidian but not a diamond block, which the mese pick does.
    const Case cases[] = {
        {"", "default:dirt", true},
        {"", "default:wood", true},
        {"", "default:stone", false},
        {"default:pick_wood", "default:stone", true},
        {"default:pick_stone", "default:stone_with_iron", true},
        {"default:pick_steel", "default:stone_with_diamond", true},
        {"default:pick_steel", "default:obsidian", true},
        {"default:pick_steel", "default:diamondblock", false},
        {"default:pick_mese", "default:diamondblock", true},
        {"default:pick_diamond", "default:diamondblock", true},
        {"default:shovel_wood", "default:gravel", true},
        {"default:axe_stone", "default:tree", true},
        {"default:sword_steel", "default:cactus", true},
        {"default:sword_diamond", "default:leaves", true},
    };
    for (const auto& c : cases) EXPECT_EQ(digs(c.tool, c.node), c.digs) << "'" << c.tool << "' " << c.node;
}

TEST_F(BaseTools, DiggingWithAToolWearsItUntilItBreaks) {
    const Position at{0, 0, 2};
    wield("default:pick_wood");
    platform::write_node(at, {"default:stone"});
    dig_as_ann(at);
    EXPECT_EQ(platform::read_node(at).name, "air");
    EXPECT_TRUE(inventory_has("default:cobble"));
    // The wear of a single dig, from which the expected life of the pick is worked out below.
    const int first_wear = wielded().wear;
    EXPECT_GT(first_wear, 0);

    // Starts at 1 to count the dig above. The limit of 1000 ends the loop if the pick never
    // breaks.
    int digs = 1;
    while (!wielded().empty() && digs < 1000) {
        platform::write_node(at, {"default:stone"});
        dig_as_ann(at);
        ++digs;
    }
    EXPECT_TRUE(wielded().empty()) << "a worn-out pick breaks";
    // The smallest number of equal digs whose total wear exceeds the maximum. With a maximum of 90
    // and 30 per dig, (90 + 30) / 30 gives 4: three digs reach exactly 90, which the pick
    // survives, and the fourth breaks it.
    EXPECT_EQ(digs, (platform::max_wear + first_wear) / first_wear);
}

// The same call is made on both nodes: the dirt goes into the inventory, while the stone, beyond
// the hand's reach, stays in place.
TEST_F(BaseTools, TheBareHandDigsSoftNodesWithoutWear) {
    wield("");
    platform::write_node({0, 0, 2}, {"default:dirt"});
    platform::write_node({1, 0, 2}, {"default:stone"});
    dig_as_ann({0, 0, 2});
    dig_as_ann({1, 0, 2});
    EXPECT_EQ(platform::read_node({0, 0, 2}).name, "air");
    EXPECT_TRUE(inventory_has("default:dirt"));
    EXPECT_EQ(platform::read_node({1, 0, 2}).name, "default:stone");
}

}  // namespace
