/*
 * Checks the builders that fill in a node's sound set. Each of the seven is first called with an
 * empty set and compared with its table row, then two are called with partly filled sets to show
 * that given entries survive and just the gaps are filled. Every test starts a server first, since
 * loading the default module on it supplies the table that mods::default_() returns.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "mods/default/default.hpp"
#include "mods/modules.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::NodeSoundSet;
using platform::SoundSpec;
using Builder = platform::NodeSoundSet (mods::DefaultTable::*)(platform::NodeSoundSet) const;

// One row: a pointer to the builder under test and the four entries it must produce. An entry of
// std::nullopt means that the builder has to leave that sound unset.
struct SoundCase {
    const char* name;
    Builder builder;
    std::optional<SoundSpec> footstep, dug, dig, place;
};

// Named by its row in test listings and failures.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

// The two place sounds shared by the rows: dirt, sand and leaves use the soft one, the others the
// hard one.
const SoundSpec hard_place{"default_place_node_hard", 1.0};
const SoundSpec soft_place{"default_place_node", 1.0};

class NodeSounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(NodeSounds, BuilderGivenNothingFillsItsRow) {
    frostvale_test::TestServer t({{"default", {}, mods::load_default}});
    const auto& c = GetParam();
    // The inner parentheses are required, because a call binds tighter than the .* operator.
    const NodeSoundSet set = (mods::default_().*c.builder)({});
    EXPECT_EQ(set.footstep, c.footstep);
    EXPECT_EQ(set.dug, c.dug);
    EXPECT_EQ(set.dig, c.dig);
    EXPECT_EQ(set.place, c.place);
}

// The row's name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeSounds,
    ::testing::Values(
        SoundCase{"defaults", &mods::DefaultTable::node_sound_defaults, SoundSpec{"", 1.0},
                  SoundSpec{"default_dug_node", 0.25}, std::nullopt, hard_place},
        SoundCase{"stone", &mods::DefaultTable::node_sound_stone_defaults, SoundSpec{"default_hard_footstep", 0.5},
                  SoundSpec{"default_hard_footstep", 1.0}, std::nullopt, hard_place},
        SoundCase{"dirt", &mods::DefaultTable::node_sound_dirt_defaults, SoundSpec{"default_dirt_footstep", 1.0},
                  SoundSpec{"default_dirt_footstep", 1.5}, std::nullopt, soft_place},
        SoundCase{"sand", &mods::DefaultTable::node_sound_sand_defaults, SoundSpec{"default_sand_footstep", 0.5},
                  SoundSpec{"default_sand_footstep", 1.0}, std::nullopt, soft_place},
        SoundCase{"wood", &mods::DefaultTable::node_sound_wood_defaults, SoundSpec{"default_wood_footstep", 0.5},
                  SoundSpec{"default_wood_footstep", 1.0}, std::nullopt, hard_place},
        SoundCase{"leaves", &mods::DefaultTable::node_sound_leaves_defaults, SoundSpec{"default_grass_footstep", 0.35},
                  SoundSpec{"default_grass_footstep", 0.85}, SoundSpec{"default_dig_crumbly", 0.4}, soft_place},
        SoundCase{"glass", &mods::DefaultTable::node_sound_glass_defaults, SoundSpec{"default_glass_footstep", 0.5},
                  SoundSpec{"default_break_glass", 1.0}, std::nullopt, hard_place}),
    [](const auto& test) { return std::string(test.param.name); });

// Gravel brings its own footstep and dug sounds, so the dirt builder adds just the place sound;
// dig stays unset because dirt has none to offer.
TEST(NodeSoundsGiven, CallerEntriesAreNeverReplaced) {
    frostvale_test::TestServer t({{"default", {}, mods::load_default}});
    NodeSoundSet gravel;
    gravel.footstep = SoundSpec{"default_gravel_footstep", 0.5};
    gravel.dug = SoundSpec{"default_gravel_footstep", 1.0};
    const NodeSoundSet dirt = mods::default_().node_sound_dirt_defaults(gravel);
    EXPECT_EQ(dirt.footstep, gravel.footstep);
    EXPECT_EQ(dirt.dug, gravel.dug);
    EXPECT_EQ(dirt.place, soft_place);
    EXPECT_FALSE(dirt.dig);

    // The reverse case: dig is an entry the glass builder never fills, and it must pass through
    // while the rest are filled in.
    NodeSoundSet star;
    star.dig = SoundSpec{"snow_star_dig", 0.7};
    const NodeSoundSet glass = mods::default_().node_sound_glass_defaults(star);
    EXPECT_EQ(glass.dig, star.dig);
    EXPECT_EQ(glass.footstep, (SoundSpec{"default_glass_footstep", 0.5}));
    EXPECT_EQ(glass.place, hard_place);
}

// Both servers are alive at the comparison, so the second table cannot have reused the first one's
// address. Starting the second server also switches what mods::default_() returns.
TEST(DefaultModule, TableIsOwnedByTheServer) {
    frostvale_test::TestServer a({{"default", {}, mods::load_default}});
    mods::DefaultTable* first = &mods::default_();
    frostvale_test::TestServer b({{"default", {}, mods::load_default}});
    EXPECT_NE(first, &mods::default_());
}

}  // namespace
