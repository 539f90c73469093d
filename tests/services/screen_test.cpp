/*
 * Checks what modules can put on a player's screen: HUD elements, forms, the inventory page and
 * the hotbar. Tests call the platform functions with a player's handle or name and read the result
 * from that player's view, which holds the state kept by the server. Shown forms are also followed
 * through the client event sinks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/client_events.hpp"
#include "tests/support/event_text.hpp"
#include "platform/screen.hpp"
#include "tests/services/services_fixture.hpp"

namespace {

using services_test::ServicesFixture;

class PlayerScreen : public ServicesFixture {};

// A backslash goes before brackets, semicolons, commas, the dollar sign and the backslash itself,
// while braces and slashes stay as they are. In the source each expected backslash is written
// twice.
TEST(EscapeFormText, MakesSpecialCharactersLiteral) {
    const struct {
        std::string typed, escaped;
    } cases[] = {
        {"plain text", "plain text"},
        {"a[b]c", "a\\[b\\]c"},
        {"x;y,z", "x\\;y\\,z"},
        {"back\\slash", "back\\\\slash"},
        {"]size[1,1;", "\\]size\\[1\\,1\\;"},
        {"/say ${owner}", "/say \\${owner}"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::escape_form_text(c.typed), c.escaped) << c.typed;
}

// Each player has a separate counter that does not go back. After anna's element 1 is removed the
// next one gets 3, leaving 2 and 3 in her view, while ben starts at 1.
TEST_F(PlayerScreen, HudIdsCountFromOnePerPlayerAndAreNotReused) {
    auto& anna = online_player("anna");
    auto& ben = online_player("ben");
    platform::HudElementSpec bar;
    bar.kind = "statbar";

    EXPECT_EQ(platform::hud_add_element(anna.handle, bar), 1);
    EXPECT_EQ(platform::hud_add_element(anna.handle, bar), 2);
    EXPECT_EQ(platform::hud_add_element(ben.handle, bar), 1);

    platform::hud_remove_element(anna.handle, 1);
    EXPECT_EQ(platform::hud_add_element(anna.handle, bar), 3);
    EXPECT_EQ(anna.view.hud.count(1), 0u);
    EXPECT_EQ(anna.view.hud.size(), 2u);
    EXPECT_EQ(ben.view.hud.size(), 1u);
}

TEST_F(PlayerScreen, HudChangeTouchesOneFieldOfOneElement) {
    auto& anna = online_player("anna");
    platform::HudElementSpec spec;
    spec.kind = "statbar";
    spec.text = "hud_heart.png";
    spec.number = "20";
    const auto first = platform::hud_add_element(anna.handle, spec);
    const auto second = platform::hud_add_element(anna.handle, spec);

    // The number field is text, so the integer 7 is stored as "7".
    platform::hud_change_element(anna.handle, first, "number", 7);
    platform::hud_change_element(anna.handle, first, "text", "hud_hunger.png");
    EXPECT_EQ(anna.view.hud.at(first).number, "7");
    EXPECT_EQ(anna.view.hud.at(first).text, "hud_hunger.png");
    EXPECT_EQ(anna.view.hud.at(second).number, "20");

    // The direction field takes a whole number. "1.5" is logged as an error and the old value
    // stays.
    platform::hud_change_element(anna.handle, first, "direction", "1.5");
    EXPECT_TRUE(logged("error", "\"1.5\""));
    EXPECT_EQ(anna.view.hud.at(first).direction, 0);
    platform::hud_change_element(anna.handle, 99, "number", 1);  // no such element: nothing
    EXPECT_EQ(anna.view.hud.size(), 2u);
}

// The answer 0 stands for no element, which is clear because real ids start at 1.
TEST_F(PlayerScreen, OfflinePlayersGetNoElement) {
    auto& gone = server().objects().create_player("gone");
    EXPECT_EQ(platform::hud_add_element(gone.handle, platform::HudElementSpec{}), 0);
    EXPECT_TRUE(gone.view.hud.empty());
}

TEST_F(PlayerScreen, ShownFormIsRecordedAndAnnounced) {
    auto& anna = online_player("anna");
    std::vector<std::string> lines;
    server().client_events().add_sink(
        [&](const engine::ClientEvent& e) { lines.push_back(frostvale_test::event_text(e)); });

    platform::show_form("anna", "default:book", "size[8,9]");
    // A form for an unknown name is dropped without an event, so a single line is expected below.
    platform::show_form("nobody", "default:book", "size[8,9]");

    ASSERT_TRUE(anna.view.form.has_value());
    EXPECT_EQ(anna.view.form->name, "default:book");
    EXPECT_EQ(anna.view.form->text, "size[8,9]");
    // This form was shown by name and not opened from a node, so it carries no position.
    EXPECT_FALSE(anna.view.form->node_pos.has_value());
    EXPECT_EQ(lines, std::vector<std::string>{"form anna default:book"});
}

TEST_F(PlayerScreen, InventoryPageFlagsAndHotbarAreKept) {
    auto& anna = online_player("anna");
    platform::set_inventory_form(anna.handle, "size[8,7.5;]list[current_player;main;0,3.5;8,4;]");
    EXPECT_EQ(platform::inventory_form(anna.handle), "size[8,7.5;]list[current_player;main;0,3.5;8,4;]");

    // The flags are set as a whole structure. The hotbar flag is left at its default and must
    // still be true afterwards.
    platform::HudFlags flags;
    flags.healthbar = false;
    flags.breathbar = false;
    platform::hud_set_builtin_flags(anna.handle, flags);
    platform::set_hotbar_image(anna.handle, "gui_hotbar.png");
    platform::set_hotbar_selected_image(anna.handle, "gui_hotbar_selected.png");
    EXPECT_FALSE(anna.view.hud_flags.healthbar);
    EXPECT_TRUE(anna.view.hud_flags.hotbar);
    EXPECT_EQ(anna.view.hotbar_image.name, "gui_hotbar.png");
    EXPECT_EQ(anna.view.hotbar_selected_image.name, "gui_hotbar_selected.png");
    EXPECT_TRUE(platform::has_scalable_statbars());
}

}  // namespace
