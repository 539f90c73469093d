/*
 * Checks the fixed word sets used in the platform's records: a word turns into a value and back,
 * unknown text is refused, and literals and enumerators compare alike. One template does the round
 * trip for a set, and the tests call it set by set, then look at particular defaults and wrong
 * words.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/craft_records.hpp"
#include "platform/definition_kinds.hpp"
#include "platform/media.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"
#include "platform/settings.hpp"
#include "platform/world_records.hpp"

namespace {

// Walks the set's words by index and needs from_text to give the Id with that same number, so an
// Id must match its word's place in the list. A word listed twice would fail at one of its places.
template <typename Set> void expect_each_word_round_trips() {
    for (std::size_t i = 0; i < Set::words.size(); ++i) {
        const auto value = Set::from_text(Set::words[i]);
        ASSERT_TRUE(value) << Set::words[i];
        EXPECT_EQ(value->id(), static_cast<typename Set::Id>(i));
        EXPECT_EQ(value->text(), Set::words[i]);
    }
}

TEST(ClosedSet, EveryWordReadsBackAsItselfAndDefaultsAreTheFirstWord) {
    expect_each_word_round_trips<platform::ItemKind>();
    expect_each_word_round_trips<platform::DrawKind>();
    expect_each_word_round_trips<platform::Param1Mode>();
    expect_each_word_round_trips<platform::Param2Mode>();
    expect_each_word_round_trips<platform::LiquidKind>();
    expect_each_word_round_trips<platform::BoxKind>();
    expect_each_word_round_trips<platform::CraftKind>();
    expect_each_word_round_trips<platform::CraftMethod>();
    expect_each_word_round_trips<platform::CraftListingKind>();
    expect_each_word_round_trips<platform::AnimationKind>();
    expect_each_word_round_trips<platform::HudKind>();
    expect_each_word_round_trips<platform::HudField>();
    expect_each_word_round_trips<platform::OreKind>();
    expect_each_word_round_trips<platform::TrunkType>();
    expect_each_word_round_trips<platform::EntityVisual>();
    expect_each_word_round_trips<platform::LogLevel>();
    EXPECT_EQ(platform::DrawKind{}.text(), "normal");
    EXPECT_EQ(platform::CraftRecipe{}.kind, platform::CraftKind::shaped);
    EXPECT_EQ(platform::BoxSpec{}.kind.text(), "fixed");
    EXPECT_EQ(platform::CraftQuery{}.method, platform::CraftMethod::normal);
    EXPECT_EQ(platform::HudElementSpec{}.kind, platform::HudKind::text_element);
    EXPECT_EQ(platform::LsystemTreeDef{}.trunk_type, platform::TrunkType::single);
    EXPECT_EQ(platform::EntityProperties{}.visual, platform::EntityVisual::sprite);
}

TEST(ClosedSet, TextOutsideTheSetIsRefusedAtRunTime) {
    // Near misses of facedir: a missing letter, wrong case, a trailing space and an extra letter,
    // so neither trimming nor prefix or case-blind matching would pass.
    for (const char* word : {"facdir", "", "FACEDIR", "facedir ", "facedirx"})
        EXPECT_FALSE(platform::Param2Mode::from_text(word)) << '"' << word << '"';
    EXPECT_FALSE(platform::CraftKind::from_text("smelting"));
    EXPECT_TRUE(platform::CraftKind::from_text(""));  // the shaped recipe's word
}

TEST(ClosedSet, LiteralsAndEnumeratorsCompareAlike) {
    // constexpr makes the conversion from the literal happen during compilation, and the
    // static_assert covers a literal on either side of the comparison.
    constexpr platform::LiquidKind source = "source";
    static_assert(source == platform::LiquidKind::source && source != "flowing" && "source" == source);
    std::ostringstream out;
    out << platform::DrawKind("airlike");
    EXPECT_EQ(out.str(), "airlike");
}

}  // namespace
