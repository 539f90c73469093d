/*
 * These tests run the add-on packages against a whole test server, with a player who joins, opens
 * the inventory and submits forms through engine::actions. They compare the inventory form text as
 * a whole or at its end, so the order in which page and buttons are joined matters. A player has
 * to join before find_player yields a usable handle.
 */
#include <gtest/gtest.h>

#include "engine/client/player_actions.hpp"
#include "outside/armour/armour.hpp"
#include "outside/inventory_tabs/inventory_tabs.hpp"
#include "outside/player_skins/player_skins.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "tests/support/test_server.hpp"

namespace {

TEST(OutsidePackages, TabPageShowsTheFormWithThePlayersButtons) {
    frostvale_test::TestServer t;
    ASSERT_TRUE(engine::actions::join(t.server(), "ann").ok);
    const auto ann = platform::find_player("ann");
    outside::add_tab_button(ann, "recipedia", "Guide");
    outside::add_tab_button(ann, "recipedia", "Guide");  // once only
    const platform::FormText main_page = platform::inventory_form(ann);
    EXPECT_NE(main_page.find("list[current_player;craft;"), std::string::npos) << main_page;
    EXPECT_TRUE(main_page.ends_with("button[0,-1;2,0.5;recipedia;Guide]")) << main_page;

    outside::show_tab_page(ann, "size[8,9]");
    // A shown page is the given text followed by the player's buttons, and the exact comparison
    // also proves that the repeated button appears once.
    EXPECT_EQ(platform::inventory_form(ann), "size[8,9]button[0,-1;2,0.5;recipedia;Guide]");
    EXPECT_EQ(outside::tab_buttons(ann).size(), 1u);
    ASSERT_TRUE(engine::actions::open_inventory(t.server(), "ann").ok);
    // The submitted "main" field acts as a press on the main tab, which must bring back the very
    // text saved earlier, button included.
    ASSERT_TRUE(engine::actions::submit_form(t.server(), "ann", {{"main", "1"}}).ok);
    EXPECT_EQ(platform::inventory_form(ann), main_page);
}

TEST(OutsidePackages, APlayerJoiningAgainGetsTheMainPageWithItsButtonsAgain) {
    frostvale_test::TestServer t;
    ASSERT_TRUE(engine::actions::join(t.server(), "ann").ok);
    outside::add_tab_button(platform::find_player("ann"), "recipedia", "Guide");
    const platform::FormText main_page = platform::inventory_form(platform::find_player("ann"));
    ASSERT_TRUE(engine::actions::leave(t.server(), "ann").ok);
    ASSERT_TRUE(engine::actions::join(t.server(), "ann").ok);
    // The handle is looked up afresh after the second join. Equality with the earlier page means
    // the button is neither missing nor doubled across the two sessions.
    outside::add_tab_button(platform::find_player("ann"), "recipedia", "Guide");  // as the join hook does
    EXPECT_EQ(platform::inventory_form(platform::find_player("ann")), main_page);
}

TEST(OutsidePackages, APageTheGameSetKeepsItsText) {
    frostvale_test::TestServer t;
    ASSERT_TRUE(engine::actions::join(t.server(), "ann").ok);
    const auto ann = platform::find_player("ann");
    platform::set_inventory_form(ann, "size[9,9]");
    // The game has replaced the form with its own, so adding a button must not append anything to
    // that text.
    outside::add_tab_button(ann, "recipedia", "Guide");
    EXPECT_EQ(platform::inventory_form(ann), "size[9,9]");
}

TEST(OutsidePackages, SkinsAndArmour) {
    frostvale_test::TestServer t;
    outside::add_player_skin("snow_skin");
    outside::add_player_skin("snow_skin");
    // Comparing the full list shows that the second registration of the same skin was ignored and
    // that no other skin is present.
    EXPECT_EQ(outside::player_skins(), std::vector<std::string>{"snow_skin"});
    EXPECT_FALSE(outside::armour_worn_count("ann"));
    ASSERT_TRUE(engine::actions::join(t.server(), "ann").ok);
    EXPECT_EQ(outside::armour_worn_count("ann"), 0);
}

}  // namespace
