/*
 * Checks what the winter package does when the kerfwell module is loaded beside it, and that it
 * does without it. With the module present, four materials are handed to tierloft(), which records
 * each call; the tests compare those records, then the registered shapes, then how a shape behaves
 * in the world and in crafting. The load order from with_saw_cutting() matters, since the
 * hand-over takes place while the modules load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/map/map.hpp"
#include "mods/snow/src/nodes.hpp"
#include "outside/kerfwell/kerfwell.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/voxel_world.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

// Position 1 puts kerfwell after the base module and before snow, so it is already there when snow
// loads.
std::vector<engine::ModuleEntry> with_saw_cutting() {
    auto modules = snow_test::winter_modules();
    modules.insert(modules.begin() + 1, {"kerfwell", "mods/kerfwell", outside::kerfwell::load_kerfwell});
    return modules;
}

TEST(SawCutVariants, WithoutThePackageNothingIsRegistered) {
    frostvale_test::TestServer t(snow_test::winter_modules());
    for (const auto& [name, def] : platform::all_item_defs()) EXPECT_FALSE(name.starts_with("kerfwell:")) << name;
    // The record is reached without a server, so it must be empty here whichever test ran before.
    EXPECT_TRUE(outside::kerfwell::tierloft().calls.empty());
    // The package's own stairs do not depend on kerfwell.
    EXPECT_NE(platform::lookup_node_def("snow:stair_ice"), nullptr);
}

TEST(SawCutVariants, FourMaterialsAreHandedOverInOrder) {
    frostvale_test::TestServer t(with_saw_cutting());
    const auto& calls = outside::kerfwell::tierloft().calls;
    ASSERT_EQ(calls.size(), 4u);
    struct Expected {
        const char* subname;
        const char* recipe_item;
        const char* description;
        const char* texture;
        // An empty value means that the call left the field unset, as for snow_brick and
        // snow_cobble.
        std::optional<platform::Param2Mode> param2_mode;
        int hardness;
    };
    // Compared by index, so the order of the calls is part of the check.
    const Expected expected[] = {
        {"ice", "default:ice", "Ice", "default_ice.png", platform::Param2Mode::facedir, 1},
        {"snowblock", "default:snowblock", "Snow Block", "default_snow.png", platform::Param2Mode::facedir, 3},
        {"snow_brick", "snow:snow_brick", "Snow Brick", "snow_snow_brick.png", std::nullopt, 2},
        {"snow_cobble", "snow:snow_cobble", "Icy Snow", "snow_snow_cobble.png", std::nullopt, 2},
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto& call = calls[i];
        const auto& want = expected[i];
        SCOPED_TRACE(want.subname);
        EXPECT_EQ(call.modname, "kerfwell");
        EXPECT_EQ(call.subname, want.subname);
        EXPECT_EQ(call.recipe_item, want.recipe_item);
        EXPECT_EQ(call.fields.description, want.description);
        ASSERT_TRUE(call.fields.face_textures && !call.fields.face_textures->empty());
        EXPECT_EQ(call.fields.face_textures->front().name, want.texture);
        EXPECT_EQ(call.fields.param2_mode, want.param2_mode);
        // One number serves four digging groups: snowblock has 3 in each, ice 1. The melts and
        // icemaker ratings are the same for all four materials.
        const int h = want.hardness;
        EXPECT_EQ(call.fields.groups, (platform::GroupRatings{{"cracky", h},
                                                              {"crumbly", h},
                                                              {"choppy", h},
                                                              {"oddly_breakable_by_hand", h},
                                                              {"melts", 2},
                                                              {"icemaker", 1}}));
        EXPECT_EQ(call.fields.passes_sunlight, true);
        // Only ice, the first call, sets transparency and glass sounds; the others leave the first
        // unset and use the snow sounds.
        EXPECT_EQ(call.fields.texture_alpha, i == 0 ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(call.fields.sounds,
                  i == 0 ? mods::default_().node_sound_glass_defaults() : mods::snow_nodes::snow_sound_set());
        // Goes from the recorded call to its result: each shape must exist under its full name,
        // such as kerfwell:slab_ice for slab and ice, and carry the melts rating.
        for (const char* shape : outside::kerfwell::shapes) {
            const std::string name = std::string("kerfwell:") + shape + "_" + want.subname;
            EXPECT_EQ(platform::item_group_rating(name, "melts"), 2) << name;
        }
    }
}

// Placing a snow brick slab turns grass or plain dirt below it into snowy dirt, while sand stays
// as it is.
TEST(SawCutVariants, VariantsFrostTheGroundAndAreCutWithTheSaw) {
    frostvale_test::TestServer t(with_saw_cutting());
    t.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
    struct Case {
        const char* ground;
        const char* after;
    };
    const Case cases[] = {{"default:dirt_with_grass", "default:dirt_with_snow"},
                          {"default:dirt", "default:dirt_with_snow"},
                          {"default:sand", "default:sand"}};
    double x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        platform::write_node({x, 200, 0}, {c.ground});
        // The ground is written first, because placing the slab is what changes it; the result is
        // read with no step in between.
        platform::write_node({x, 201, 0}, {"kerfwell:slab_snow_brick"});
        EXPECT_EQ(platform::read_node({x, 200, 0}).name, c.after);
        // Each case gets its own column, so an earlier slab does not stand on the next ground.
        ++x;
    }
    platform::CraftQuery query;
    query.items = {platform::make_stack("default:ice"), platform::make_stack("kerfwell:saw")};
    // Fills the grid up to nine slots, the other seven empty.
    query.items.resize(9);
    const auto [result, left] = platform::craft_result(query);
    EXPECT_EQ(platform::stack_to_text(result.item), "kerfwell:slab_ice 2");
}

}  // namespace
