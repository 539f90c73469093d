/*
 * Checks the nodes of the default mod in two ways. Some tests look up registered definitions and
 * compare their fields with tables of expected values; others write nodes into a running world,
 * put a stack in the hand of the player "ann", let her dig, place or use, and read back both the
 * node and the hand. Behaviour tests need the ground written and the stack wielded before the
 * action. Positions are chosen by hand so that steps within a test do not disturb each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/mods/default/base_world.hpp"

namespace {

namespace actions = engine::actions;
using platform::NodeDef;
using platform::NodeSoundSet;
using platform::Position;
using platform::SoundSpec;
using Strings = std::vector<std::string>;

// The server, the player and the helpers def, wield and name_at come from the base fixture.
class BaseNodes : public base_test::BaseWorld {
protected:
    // The hand as item text, which leaves out a count of one and is empty for an empty hand:
    // "default:apple 2", then "default:apple", then "".
    std::string wielded() { return platform::stack_to_text(platform::wielded_stack(ann)); }
    // The player's place button on the top face of the node at `under`.
    bool place_on_top(const Position& under) { return actions::place(t_.server(), "ann", under, {0, 1, 0}).ok; }
};

// Names without the "default:" prefix, which the test below adds. A node missing from this list is
// not covered by that test.
const Strings catalogue = {
    "stone",
    "desert_stone",
    "stone_with_coal",
    "stone_with_iron",
    "stone_with_copper",
    "stone_with_mese",
    "stone_with_gold",
    "stone_with_diamond",
    "stonebrick",
    "desert_stonebrick",
    "cobble",
    "mossycobble",
    "sandstone",
    "sandstonebrick",
    "brick",
    "obsidian",
    "dirt",
    "dirt_with_grass",
    "dirt_with_grass_footsteps",
    "dirt_with_snow",
    "sand",
    "desert_sand",
    "gravel",
    "clay",
    "tree",
    "jungletree",
    "cactus",
    "wood",
    "junglewood",
    "bookshelf",
    "glass",
    "obsidian_glass",
    "coalblock",
    "steelblock",
    "copperblock",
    "bronzeblock",
    "goldblock",
    "mese",
    "diamondblock",
    "leaves",
    "jungleleaves",
    "sapling",
    "junglesapling",
    "apple",
    "papyrus",
    "dry_shrub",
    "junglegrass",
    "grass_1",
    "grass_2",
    "grass_3",
    "grass_4",
    "grass_5",
    "fence_wood",
    "rail",
    "ladder",
    "torch",
    "cloud",
    "nyancat",
    "nyancat_rainbow",
    "snow",
    "snowblock",
    "ice",
    "water_source",
    "water_flowing",
    "lava_source",
    "lava_flowing",
};

TEST_F(BaseNodes, EveryNodeOfTheCatalogueIsDefinedAndDrawn) {
    // Groups that say how a node is dug. Their ratings must lie in 1 to 3; other groups, such as
    // level or falling_node, are free to use other numbers.
    const std::set<std::string> dig_groups = {"cracky",        "crumbly", "snappy", "choppy", "oddly_breakable_by_hand",
                                              "dig_immediate", "fleshy",  "bendy"};
    for (const auto& short_name : catalogue) {
        SCOPED_TRACE(short_name);
        const NodeDef* node = platform::lookup_node_def("default:" + short_name);
        // Asserted because the pointer is dereferenced in the checks that follow.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->item_kind.text(), "node");
        EXPECT_FALSE(node->description.empty());
        // An empty list would let the loop over the faces pass without checking anything.
        ASSERT_FALSE(node->face_textures.empty());
        for (const auto& face : node->face_textures) EXPECT_FALSE(face.empty());
        for (const auto& [group, rating] : node->groups.all()) {
            if (dig_groups.contains(group)) {
                EXPECT_TRUE(rating >= 1 && rating <= 3) << group;
            }
        }
    }
    // Looks at the whole server log, so a failed definition is noticed even if it concerns a node
    // outside the catalogue.
    EXPECT_FALSE(t_.server().log().contains("error", "define"));
}

TEST_F(BaseNodes, TexturesFollowTheNamingRuleUnlessGiven) {
    // By the rule a node called cobble shows default_cobble.png; snowblock and mese are among the
    // exceptions. A caret lays the second image over the first. Lists are shorter than six where
    // faces share an image, in the order top, bottom, sides.
    const std::map<std::string, Strings> faces = {
        {"cobble", {"default_cobble.png"}},
        {"ice", {"default_ice.png"}},
        {"snowblock", {"default_snow.png"}},
        {"stone_with_iron", {"default_stone.png^default_mineral_iron.png"}},
        {"stonebrick", {"default_stone_brick.png"}},
        {"dirt_with_grass", {"default_grass.png", "default_dirt.png", "default_dirt.png^default_grass_side.png"}},
        {"tree", {"default_tree_top.png", "default_tree_top.png", "default_tree.png"}},
        {"mese", {"default_mese_block.png"}},
        {"fence_wood", {"default_wood.png"}},
        {"grass_1", {"default_grass_1.png"}},
    };
    for (const auto& [short_name, expected] : faces) {
        SCOPED_TRACE(short_name);
        Strings names;
        // Only file names are compared; animation and culling belong to other tests.
        for (const auto& face : def("default:" + short_name).face_textures) names.push_back(face.name);
        EXPECT_EQ(names, expected);
    }
    EXPECT_EQ(def("default:sapling").inventory_image.name, "default_sapling.png");
    EXPECT_EQ(def("default:sapling").wield_image.name, "default_sapling.png");
    // The lowest grass borrows the image of height 3 for the inventory, while height 4 shows its
    // own.
    EXPECT_EQ(def("default:grass_1").inventory_image.name, "default_grass_3.png");
    EXPECT_EQ(def("default:grass_4").inventory_image.name, "default_grass_4.png");
    EXPECT_EQ(def("default:apple").inventory_image.name, "default_apple.png");
    // The apple sets an inventory image without a wield image, unlike the sapling, which sets
    // both.
    EXPECT_TRUE(def("default:apple").wield_image.empty());
    // Glass gets a cube drawn from its texture, and obsidian glass leaves the image empty, so the
    // two must not be assumed alike.
    EXPECT_EQ(def("default:glass").inventory_image, platform::inventory_cube_image("default_glass.png"));
    EXPECT_TRUE(def("default:obsidian_glass").inventory_image.empty());
}

TEST_F(BaseNodes, DiggingYieldsTheTabledDrops) {
    // Each entry is item text with an optional count, so clay yields four lumps in one stack. An
    // empty list means that digging yields nothing. Desert stone drops itself although stone turns
    // into cobble, and the taller grasses all drop the lowest one.
    const std::map<std::string, Strings> drops = {
        {"default:stone", {"default:cobble"}},
        {"default:desert_stone", {"default:desert_stone"}},
        {"default:cobble", {"default:cobble"}},
        {"default:clay", {"default:clay_lump 4"}},
        {"default:stone_with_coal", {"default:coal_lump"}},
        {"default:stone_with_iron", {"default:iron_lump"}},
        {"default:stone_with_copper", {"default:copper_lump"}},
        {"default:stone_with_mese", {"default:mese_crystal"}},
        {"default:stone_with_gold", {"default:gold_lump"}},
        {"default:stone_with_diamond", {"default:diamond"}},
        {"default:dirt_with_grass", {"default:dirt"}},
        {"default:dirt_with_grass_footsteps", {"default:dirt"}},
        {"default:dirt_with_snow", {"default:dirt"}},
        {"default:grass_1", {"default:grass_1"}},
        {"default:grass_2", {"default:grass_1"}},
        {"default:grass_5", {"default:grass_1"}},
        {"default:water_source", {}},
        {"default:lava_flowing", {}},
    };
    for (const auto& [node, expected] : drops) EXPECT_EQ(platform::node_drops(node), expected) << node;
}

TEST_F(BaseNodes, LeavesYieldTheirSaplingOneTimeInTwentyAndNeverBoth) {
    for (const auto& [leaves, sapling] : std::map<std::string, std::string>{
             {"default:leaves", "default:sapling"}, {"default:jungleleaves", "default:junglesapling"}}) {
        SCOPED_TRACE(leaves);
        // The drop field can hold other forms than a table; get_if then gives null, and the
        // assertion stops the test before it is used.
        const auto* table = std::get_if<platform::DropTable>(&def(leaves).drop);
        ASSERT_NE(table, nullptr);
        // With at most one item, the order of the two entries decides the result. The sapling is
        // tried first at one in 20, and the leaves, with rarity 1, catch every other dig. Swapped,
        // the leaves would win each time and no sapling would ever drop.
        EXPECT_EQ(table->max_items, 1);
        ASSERT_EQ(table->items.size(), 2u);
        EXPECT_EQ(table->items[0].items, Strings{sapling});
        EXPECT_EQ(table->items[0].rarity, 20);
        EXPECT_EQ(table->items[1].items, Strings{leaves});
        EXPECT_EQ(table->items[1].rarity, 1);

        int saplings = 0;
        // One in 20 of 2000 digs is 100 saplings on average. The limits below are 50 and 200, far
        // enough from it that chance alone hardly ever fails the test.
        const int digs = 2000;
        for (int i = 0; i < digs; ++i) {
            const Strings got = platform::node_drops(leaves);
            // Exactly one stack per dig, which rules out both an empty result and leaves together
            // with a sapling.
            ASSERT_EQ(got.size(), 1u);
            if (got[0] == sapling) ++saplings;
            else EXPECT_EQ(got[0], leaves);
        }
        EXPECT_GT(saplings, digs / 40);
        EXPECT_LT(saplings, digs / 10);
    }
}

TEST_F(BaseNodes, LiquidsNameEachOtherAndCannotBeDugOrPointed) {
    // One row per liquid node. The flowing and source columns hold full node names, and the source
    // and flowing form of a liquid repeat the same pair, each naming itself as well as its
    // partner.
    struct Case {
        const char* name;
        platform::LiquidKind kind;
        platform::DrawKind draw;
        const char* flowing;
        const char* source;
        int viscosity, alpha, light, damage;
        bool renewable;
        platform::Param2Mode param2_mode;
        platform::Colour tint;
    };
    const platform::Colour blue{64, 100, 100, 200}, red{192, 255, 64, 0};
    // Water and lava differ in more than colour: only water is renewable, and only lava gives
    // light and does damage.
    const Case cases[] = {
        {"default:water_source", "source", "liquid", "default:water_flowing", "default:water_source", WATER_VISC,
         WATER_ALPHA, 0, 0, true, "none", blue},
        {"default:water_flowing", "flowing", "flowingliquid", "default:water_flowing", "default:water_source",
         WATER_VISC, WATER_ALPHA, 0, 0, true, "flowingliquid", blue},
        {"default:lava_source", "source", "liquid", "default:lava_flowing", "default:lava_source", LAVA_VISC, 255,
         LIGHT_MAX - 1, 8, false, "none", red},
        {"default:lava_flowing", "flowing", "flowingliquid", "default:lava_flowing", "default:lava_source", LAVA_VISC,
         255, LIGHT_MAX - 1, 8, false, "flowingliquid", red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NodeDef& d = def(c.name);
        EXPECT_EQ(d.liquid_kind, c.kind);
        EXPECT_EQ(d.draw_kind, c.draw);
        EXPECT_EQ(d.liquid_flowing_name, c.flowing);
        EXPECT_EQ(d.liquid_source_name, c.source);
        EXPECT_EQ(d.liquid_viscosity, c.viscosity);
        EXPECT_EQ(d.alpha, c.alpha);
        EXPECT_EQ(d.light_source, c.light);
        EXPECT_EQ(d.damage_per_second, c.damage);
        EXPECT_EQ(d.liquid_renewable, c.renewable);
        EXPECT_EQ(d.param2_mode, c.param2_mode);
        EXPECT_EQ(d.inside_tint, c.tint);
        EXPECT_EQ(d.param1_mode.text(), "light");
        // One check for three flags: it fails if the player could stand on the liquid, point at it
        // or dig it.
        EXPECT_FALSE(d.walkable || d.pointable || d.diggable);
        EXPECT_TRUE(d.replaceable);
        EXPECT_EQ(d.drowning, 1);
        // The sound set is absent altogether, which is not the same as a set with empty entries.
        EXPECT_FALSE(d.sounds);
        ASSERT_FALSE(d.surface_textures.empty());
        // Asserted along with the line above, since the texture is indexed and its animation is
        // read again after the loop.
        ASSERT_TRUE(d.surface_textures[0].animation);
        EXPECT_FALSE(d.surface_textures[0].backface_culling);
        // The flowing form has two surface textures that differ in culling: the first is drawn
        // from both sides, the second from the front only.
        if (c.kind == "flowing") {
            ASSERT_EQ(d.surface_textures.size(), 2u);
            EXPECT_TRUE(d.surface_textures[1].backface_culling);
        }
    }
    // Whole cycles in seconds: flowing water repeats in 0.8, still lava takes 3.
    EXPECT_EQ(def("default:water_flowing").surface_textures[0].animation->length, 0.8);
    EXPECT_EQ(def("default:lava_source").face_textures[0].animation->length, 3.0);
    EXPECT_EQ(def("default:water_source").freeze_melt_into, "default:ice");

    // With an empty hand the attempt cannot succeed or fail because of a tool. The result of the
    // dig is ignored, and the node still being there is the proof.
    wield("");
    platform::write_node({0, 0, 0}, {"default:water_source"});
    actions::dig(t_.server(), "ann", {0, 0, 0});
    EXPECT_EQ(name_at({0, 0, 0}), "default:water_source");
}

TEST_F(BaseNodes, ShapesLightAndPassability) {
    // Light is the level a node gives off, and the param2 mode tells how its second parameter is
    // read, for instance as a wall side or as a facing.
    struct Case {
        const char* name;
        platform::DrawKind draw;
        bool walkable, replaceable, climbable;
        int light;
        platform::Param2Mode param2_mode;
    };
    // Walkable and replaceable are independent: snow is both, grass is only replaceable, and
    // papyrus is neither. The ladder is the climbable one here.
    const Case cases[] = {
        {"default:stone", "normal", true, false, false, 0, "none"},
        {"default:torch", "torchlike", false, false, false, LIGHT_MAX - 1, "wallmounted"},
        {"default:ladder", "signlike", false, false, true, 0, "wallmounted"},
        {"default:rail", "raillike", false, false, false, 0, "none"},
        {"default:grass_3", "plantlike", false, true, false, 0, "none"},
        {"default:dry_shrub", "plantlike", false, true, false, 0, "none"},
        {"default:papyrus", "plantlike", false, false, false, 0, "none"},
        {"default:snow", "nodebox", true, true, false, 0, "none"},
        {"default:tree", "normal", true, false, false, 0, "facedir"},
        {"default:nyancat", "normal", true, false, false, 0, "facedir"},
        {"default:leaves", "allfaces_optional", true, false, false, 0, "none"},
        {"default:glass", "glasslike", true, false, false, 0, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NodeDef& d = def(c.name);
        EXPECT_EQ(d.draw_kind, c.draw);
        EXPECT_EQ(d.walkable, c.walkable);
        EXPECT_EQ(d.replaceable, c.replaceable);
        EXPECT_EQ(d.climbable, c.climbable);
        EXPECT_EQ(d.light_source, c.light);
        EXPECT_EQ(d.param2_mode, c.param2_mode);
    }

    const NodeDef& torch = def("default:torch");
    EXPECT_TRUE(torch.passes_sunlight);
    // Selection box and node box are optional values, so their presence is asserted before they
    // are read.
    ASSERT_TRUE(torch.selection_box);
    EXPECT_EQ(torch.selection_box->kind.text(), "wallmounted");
    // Corners are given as low x, y, z and then high x, y, z. The box reaches 0.3 from the wall at
    // x -0.5, is 0.6 tall and 0.2 wide.
    EXPECT_EQ(torch.selection_box->wall_side, (platform::Box{-0.5, -0.3, -0.1, -0.2, 0.3, 0.1}));
    // One image each for a torch on the floor, on the ceiling and on a wall.
    ASSERT_EQ(torch.face_textures.size(), 3u);
    for (const auto& face : torch.face_textures)
        EXPECT_EQ(face.animation, (platform::TextureAnimation{"vertical_frames", 16, 16, 3.0}));

    const NodeDef& snow = def("default:snow");
    ASSERT_TRUE(snow.node_box);
    EXPECT_EQ(snow.node_box->kind.text(), "leveled");
    // A slab from -0.5 to -0.375, one eighth of a node high. These fractions are exact in binary,
    // so comparing them for equality is sound.
    EXPECT_EQ(snow.node_box->fixed, (std::vector<platform::Box>{{-0.5, -0.5, -0.5, 0.5, -0.375, 0.5}}));
    EXPECT_EQ(snow.initial_level, 7);
    // The box ends 3/16 above the node's floor, so the player points at the short tuft and not at
    // a full cube.
    EXPECT_EQ(def("default:grass_2").selection_box->fixed[0].y2, -0.3125);
    EXPECT_EQ(def("default:leaves").visual_scale, 1.3);
    // Ground content may be carved away by terrain generation. Brick is excluded from that, stone
    // is not.
    EXPECT_FALSE(def("default:brick").ground_content);
    EXPECT_TRUE(def("default:stone").ground_content && def("default:stone").legacy_mineral);
}

// Group ratings are how rules find their nodes without naming them, so a changed number here
// changes behaviour elsewhere.
TEST_F(BaseNodes, GroupRatingsThatOtherRulesRead) {
    struct Case {
        const char* node;
        const char* group;
        int rating;
    };
    // A rating of 0 stands for a group the node does not have. Such rows matter as much as the
    // others: dirt with snow is not soil, gold has no level while steel has 2, and leaves lack the
    // leafdecay_drop that apples carry.
    const Case cases[] = {
        {"default:cobble", "stone", 2},
        {"default:stonebrick", "stone", 1},
        {"default:dirt", "soil", 1},
        {"default:dirt_with_grass_footsteps", "soil", 1},
        {"default:dirt_with_snow", "soil", 0},
        {"default:goldblock", "level", 0},
        {"default:steelblock", "level", 2},
        {"default:obsidian", "level", 2},
        {"default:mese", "level", 2},
        {"default:diamondblock", "level", 3},
        {"default:apple", "leafdecay", 3},
        {"default:apple", "leafdecay_drop", 1},
        {"default:leaves", "leafdecay_drop", 0},
        {"default:jungletree", "tree", 1},
        {"default:torch", "hot", 2},
        {"default:lava_source", "igniter", 1},
        {"default:water_flowing", "liquid", 3},
        {"default:lava_flowing", "liquid", 2},
        {"default:sand", "falling_node", 1},
        {"default:snow", "falling_node", 1},
        {"default:ladder", "attached_node", 0},
        {"default:rail", "attached_node", 1},
        {"default:grass_5", "not_in_creative_inventory", 1},
        {"default:grass_1", "not_in_creative_inventory", 0},
        {"default:junglewood", "wood", 1},
        {"default:desert_sand", "sand", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::item_group_rating(c.node, c.group), c.rating) << c.node << " " << c.group;

    const NodeDef& cloud = def("default:cloud");
    // The complete map is compared, so adding any digging group to the cloud would fail here
    // before the dig below is tried.
    EXPECT_EQ(cloud.groups.all(), (std::map<std::string, int>{{"not_in_creative_inventory", 1}}));
    platform::write_node({0, 0, 0}, {"default:cloud"});
    wield("");
    actions::dig(t_.server(), "ann", {0, 0, 0});
    EXPECT_EQ(name_at({0, 0, 0}), "default:cloud") << "nothing digs the cloud";
}

TEST_F(BaseNodes, SoundSetsComeFromTheMaterialBuilders) {
    const auto& d = mods::default_();
    // Sets the footstep alone. The remaining sounds stay unset, so that the builder receiving this
    // set can supply its own for them.
    const auto with_footstep = [](const char* name, double gain) {
        NodeSoundSet set;
        set.footstep = SoundSpec{name, gain};
        return set;
    };
    // Gravel and snow replace the dug sound as well as the footstep, so their sets are built in
    // two steps.
    NodeSoundSet gravel = with_footstep("default_gravel_footstep", 0.5);
    gravel.dug = SoundSpec{"default_gravel_footstep", 1.0};
    NodeSoundSet snow = with_footstep("default_snow_footstep", 0.25);
    snow.dug = SoundSpec{"default_snow_footstep", 0.75};

    // The expected sets come from the same builders the mod offers, so this checks which builder
    // and which overrides a node uses, not what a builder returns. The material may surprise: ice
    // sounds like glass and gold like stone. A nullopt means that the node has no sound set.
    const std::map<std::string, std::optional<NodeSoundSet>> sounds = {
        {"default:stone", d.node_sound_stone_defaults()},
        {"default:goldblock", d.node_sound_stone_defaults()},
        {"default:dirt", d.node_sound_dirt_defaults()},
        {"default:dirt_with_grass", d.node_sound_dirt_defaults(with_footstep("default_grass_footstep", 0.25))},
        {"default:dirt_with_snow", d.node_sound_dirt_defaults(with_footstep("default_snow_footstep", 0.25))},
        {"default:gravel", d.node_sound_dirt_defaults(gravel)},
        {"default:sand", d.node_sound_sand_defaults()},
        {"default:tree", d.node_sound_wood_defaults()},
        {"default:ladder", d.node_sound_wood_defaults()},
        {"default:leaves", d.node_sound_leaves_defaults()},
        {"default:sapling", d.node_sound_leaves_defaults()},
        {"default:glass", d.node_sound_glass_defaults()},
        {"default:ice", d.node_sound_glass_defaults()},
        {"default:snow", d.node_sound_dirt_defaults(snow)},
        {"default:snowblock", d.node_sound_dirt_defaults(snow)},
        {"default:torch", d.node_sound_defaults()},
        {"default:rail", std::nullopt},
        {"default:water_source", std::nullopt},
    };
    for (const auto& [node, expected] : sounds) EXPECT_EQ(def(node).sounds, expected) << node;
}

TEST_F(BaseNodes, AliasesResolveToTheirNodes) {
    EXPECT_EQ(platform::resolve_alias("default:mese_block"), "default:mese");
    EXPECT_EQ(platform::resolve_alias("snow"), "default:snow");
    // Compares addresses: the alias must lead to the very same definition, not to an equal copy.
    EXPECT_EQ(platform::lookup_node_def("snow"), &def("default:snow"));
}

TEST_F(BaseNodes, ApplePlacedByAPlayerIsMarkedOthersAreNot) {
    // The apple is placed on this node's top face, so it ends up one higher, at y 1.
    platform::write_node({0, 0, 2}, {"default:dirt"});
    wield("default:apple 3");
    ASSERT_TRUE(place_on_top({0, 0, 2}));
    EXPECT_EQ(name_at({0, 1, 2}), "default:apple");
    // The mark is kept in param2: 1 for an apple a player placed, 0 for one written into the world
    // directly.
    EXPECT_EQ(platform::read_node({0, 1, 2}).param2, 1);
    EXPECT_EQ(wielded(), "default:apple 2");

    platform::write_node({2, 1, 0}, {"default:apple"});
    EXPECT_EQ(platform::read_node({2, 1, 0}).param2, 0) << "an apple that was not placed stays unmarked";

    const auto on_placed = def("default:apple").on_placed;
    // Calling an empty callback would throw, so its presence is asserted first.
    ASSERT_TRUE(on_placed);
    platform::write_node({3, 1, 0}, {"default:apple"});
    // The callback is run by hand with an empty placer, a case that placing as a player cannot
    // produce. It must return false and leave the node as it was.
    EXPECT_FALSE(on_placed({3, 1, 0}, {}, platform::make_stack("default:apple"),
                           platform::PointedTarget::at_node({3, 0, 0}, {3, 1, 0})));
    EXPECT_EQ(platform::read_node({3, 1, 0}).param2, 0) << "no player, no mark";
}

TEST_F(BaseNodes, EatingAnAppleHealsOnePoint) {
    // Starts well below full health, so that the gain of one point is not hidden by an upper
    // limit.
    platform::set_object_hp(ann, 10);
    wield("default:apple 2");
    ASSERT_TRUE(actions::use(t_.server(), "ann").ok);
    EXPECT_EQ(platform::object_hp(ann), 11);
    // One of the two apples is eaten, and a stack of one is written without its count.
    EXPECT_EQ(wielded(), "default:apple");
}

TEST_F(BaseNodes, GrassIsPlacedAtARandomHeightAndCostsOneGrass) {
    // A patch of 5 by 5 gives 25 separate places, enough draws to see several heights.
    std::vector<Position> patch;
    for (int x = -2; x <= 2; ++x)
        for (int z = 1; z <= 5; ++z) patch.push_back({double(x), 0, double(z)});
    for (const auto& p : patch) platform::write_node(p, {"default:dirt"});

    const int total = static_cast<int>(patch.size());
    // Exactly one grass for each place, so the last placing must leave the hand empty.
    wield("default:grass_1 " + std::to_string(total));
    std::set<std::string> heights;
    for (int placed = 1; placed <= total; ++placed) {
        // The counter starts at 1 so that it equals the number of grasses used; the index is
        // therefore one less.
        const Position& under = patch[placed - 1];
        ASSERT_TRUE(place_on_top(under));
        const std::string grown = name_at({under.x, 1, under.z});
        // The name has 14 characters before its digit, so length 15 allows a single digit. Without
        // the length check default:grass_10 would pass, because as text it sorts between grass_1
        // and grass_5.
        EXPECT_TRUE(grown.size() == 15 && grown >= "default:grass_1" && grown <= "default:grass_5") << grown;
        heights.insert(grown);
        const int left = total - placed;
        // The stack must still be grass_1 with one fewer, even when a taller grass was placed. At
        // zero left an empty stack is expected, not a grass stack with count 0.
        EXPECT_EQ(platform::wielded_stack(ann),
                  left > 0 ? platform::make_stack("default:grass_1 " + std::to_string(left)) : platform::StackValue{});
    }
    // At least three of the five heights must have turned up.
    EXPECT_GT(heights.size(), 2u) << "heights are drawn, not fixed";
}

TEST_F(BaseNodes, RefusedGrassPlacingCostsNothing) {
    platform::write_node({0, 0, 2}, {"default:stone"});
    // Fills the very place where the grass would go.
    platform::write_node({0, 1, 2}, {"default:stone"});
    wield("default:grass_1 5");
    // The return value is left unchecked; what counts is that neither the hand nor the blocking
    // node changes.
    place_on_top({0, 0, 2});  // no room above the stone
    EXPECT_EQ(wielded(), "default:grass_1 5");
    EXPECT_EQ(name_at({0, 1, 2}), "default:stone");

    // Clearing the space makes the same placing succeed, which shows that the stone above was the
    // obstacle and not the one below.
    platform::write_node({0, 1, 2}, {"air"});
    wield("default:grass_1");
    ASSERT_TRUE(place_on_top({0, 0, 2}));
    EXPECT_EQ(wielded(), "") << "the last grass empties the hand";
}

TEST_F(BaseNodes, SnowTurnsOnlyGrassBelowIntoDirtWithSnow) {
    // Ground before the snow and ground after it. Only plain grass changes; dirt with footsteps on
    // its grass stays as it is, although its name starts the same way.
    const std::map<std::string, std::string> below = {
        {"default:dirt_with_grass", "default:dirt_with_snow"},
        {"default:dirt", "default:dirt"},
        {"default:dirt_with_grass_footsteps", "default:dirt_with_grass_footsteps"},
        {"default:stone", "default:stone"},
    };
    // Each ground gets its own column, x 0 to 3, so one row's snow cannot affect the next.
    double x = 0;
    for (const auto& [ground, after] : below) {
        // The ground has to be there first, since it is the writing of snow above that changes it.
        // No player is involved.
        platform::write_node({x, 0, 5}, {ground});
        platform::write_node({x, 1, 5}, {"default:snow"});
        EXPECT_EQ(name_at({x, 0, 5}), after) << ground;
        ++x;
    }
}

TEST_F(BaseNodes, TrunksAreTurnedToTheFaceTheyArePlacedAgainst) {
    platform::write_node({0, 0, 2}, {"default:stone"});
    wield("default:tree 2");
    ASSERT_TRUE(place_on_top({0, 0, 2}));
    EXPECT_EQ(name_at({0, 1, 2}), "default:tree");
    EXPECT_EQ(platform::read_node({0, 1, 2}).param2, 0) << "upright";
    // Against the stone's +x face, so this trunk lands at x 1. The helper cannot be used because
    // it fixes the face to the top.
    ASSERT_TRUE(actions::place(t_.server(), "ann", {0, 0, 2}, {1, 0, 0}).ok);
    const auto side = platform::read_node({1, 0, 2});
    EXPECT_EQ(side.name, "default:tree");
    // Axis 0 is the upright one. Any other axis is accepted here, so the check does not pin the
    // exact param2.
    EXPECT_NE(platform::facing_axis(side.param2), 0) << "lying along x";
    // Two trunks were held and two were placed, so each placing cost one.
    EXPECT_EQ(wielded(), "");
}

}  // namespace
