/*
 * Drives the recipe guide as a player would, by submitting form fields, and checks the form text
 * that comes back. A small content mod supplies items and recipes with known counts, so pages,
 * alternatives and cell positions can be foretold. The field name carries the request: an item to
 * show, an alternative or a page to turn to. Between submits the guide remembers each player's
 * item, alternative, page and history, so the order of submits within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/recipedia/recipedia.hpp"
#include "platform/content_registry.hpp"
#include "platform/screen.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;

void item(const std::string& name, platform::GroupRatings groups = {}) {
    platform::ItemDef def;
    def.description = name;
    def.groups = std::move(groups);
    platform::define_craft_item(name, def);
}

// The outer list holds rows and the inner ones cells, so {{"a", "b"}} is a single row of two.
void shaped(const std::string& output, std::vector<std::vector<std::string>> rows) {
    platform::CraftRecipe r;
    r.output = output;
    r.recipe = std::move(rows);
    platform::define_craft_recipe(r);
}

// Two planks of group "plank", a box made of two planks, a lamp with three recipes, a shapeless
// mix of four, a hidden item, and `filler` further items each cooked from a plank.
void content(int filler) {
    // The two ratings differ, but "group:plank" accepts both items, which gives the box two ways
    // to be made.
    item("t:plank_a", {{"plank", 1}});
    item("t:plank_b", {{"plank", 2}});
    item("t:box");
    shaped("t:box", {{"group:plank", "group:plank"}});
    item("t:lamp");
    shaped("t:lamp", {{"t:plank_a"}});
    shaped("t:lamp", {{"t:plank_b"}});
    shaped("t:lamp", {{"t:box"}});
    item("t:mix");
    platform::CraftRecipe mix;
    mix.kind = "shapeless";
    mix.output = "t:mix";
    mix.items = {"t:plank_a", "t:plank_b", "t:box", "t:lamp"};
    platform::define_craft_recipe(mix);
    // The item has a recipe, so only this group can be what keeps it out of the list.
    item("t:hidden", {{"not_in_craft_guide", 1}});
    shaped("t:hidden", {{"t:box"}});
    for (int i = 0; i < filler; ++i) {
        // Starting at 100 keeps the numbers three digits long, so sorting by name and by number
        // agree: 21 fillers run from t:z100 to t:z120.
        const std::string name = "t:z" + std::to_string(100 + i);
        item(name);
        platform::CraftRecipe cook;
        cook.kind = "cooking";
        cook.output = name;
        cook.items = {"t:plank_a"};
        platform::define_craft_recipe(cook);
    }
}

class GuideTest : public ::testing::Test {
protected:
    explicit GuideTest(int filler = 0)
        : t_({{"content", {}, [filler] { content(filler); }}, {"recipedia", {}, mods::load_recipedia}}) {
        t_.server().map().emerge_area({-16, -16, -16}, {15, 47, 15});
        EXPECT_TRUE(actions::join(t_.server(), "bea").ok);
        bea = t_.server().objects().player_by_name("bea")->handle;
    }
    // Sends one field and returns the form the player has afterwards. The inventory is opened
    // first so that there is a form to submit. The value "x" is a filler, since the guide goes by
    // the field's name.
    std::string submit(const std::string& field) {
        EXPECT_TRUE(actions::open_inventory(t_.server(), "bea").ok);
        EXPECT_TRUE(actions::submit_form(t_.server(), "bea", {{field, "x"}}).ok);
        return platform::inventory_form(bea);
    }
    static bool has(const std::string& form, const std::string& part) { return form.find(part) != std::string::npos; }
    mods::GuideUser& user() { return mods::recipedia().users["bea"]; }

    frostvale_test::TestServer t_;
    platform::ObjectHandle bea;
};

class FullPageGuideTest : public GuideTest {
protected:
    // A page shows 8 columns by 3 rows, so 24 items fill it exactly.
    FullPageGuideTest() : GuideTest(21) {}  // 3 + 21 = 24 listed items
};

TEST_F(GuideTest, OpensWithTheListAndNoRecipe) {
    const std::string form = submit("recipedia");
    EXPECT_TRUE(form.starts_with(
        "size[8,7.5]button[0,0;2,.5;main;Back]image[0,1;1,1;recipedia_previous_inactive.png]"
        "image[1,1;1,1;recipedia_next_inactive.png]item_image_button[0,3.5;1,1;t:box;recipedia:t:box;]"))
        << form;
    EXPECT_FALSE(has(form, "recipedia_craft_arrow"));
    EXPECT_FALSE(has(form, "t:hidden"));
    EXPECT_FALSE(has(form, "t:plank_a;recipedia"));  // no recipe of its own
    EXPECT_TRUE(has(form, "label[2,6.85;Page 1/1]"));
    // The planks are missing because nothing makes them, and the hidden item because of its group.
    // What remains is sorted by name.
    EXPECT_EQ(mods::recipedia().itemlist, (std::vector<std::string>{"t:box", "t:lamp", "t:mix"}));
}

TEST_F(GuideTest, GroupCellsShowOneMemberPerEntry) {
    submit("recipedia");
    const auto& entries = mods::recipedia().crafts.at("t:box");
    // The single recipe becomes one entry per group member. Each entry uses the same member in
    // both cells, so mixed pairs of planks are not listed. Cells are numbered from 1.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& [entry, member] : {std::pair{entries[0], "t:plank_a"}, std::pair{entries[1], "t:plank_b"}}) {
        EXPECT_EQ(entry.items, (std::map<int, std::string>{{1, member}, {2, member}}));
        EXPECT_EQ(entry.width, 2);
        EXPECT_EQ(entry.type, platform::CraftListingKind::normal);
    }
    const std::string form = submit("recipedia:t:box");
    EXPECT_TRUE(has(form,
                    "item_image_button[3,0;1,1;t:plank_a;recipedia:t:plank_a;]"
                    "item_image_button[4,0;1,1;t:plank_a;recipedia:t:plank_a;]"
                    "image[6,2;1,1;recipedia_method_normal.png]image[6,1;1,1;recipedia_craft_arrow.png]"
                    "item_image_button[7,1;1,1;t:box;;]"))
        << form;
    // The form opens on the first alternative, so the button points to number 2.
    EXPECT_TRUE(has(form, "button[7,2;1,1;recipedia_alt:2;v]"));
}

TEST_F(GuideTest, ShapelessRecipesFillAGridThreeWide) {
    submit("recipedia");
    const std::string form = submit("recipedia:t:mix");
    // With three cells to a row, the first three items take columns 3 to 5 and the fourth starts
    // the next row at column 3.
    for (const char* cell : {"[3,0;1,1;", "[4,0;1,1;", "[5,0;1,1;", "[3,1;1,1;"})
        EXPECT_TRUE(has(form, std::string("item_image_button") + cell)) << cell;
}

TEST_F(GuideTest, AlternativesAndHistory) {
    submit("recipedia");
    std::string form = submit("recipedia:t:lamp");
    EXPECT_TRUE(has(form, "recipedia_alt:2;v]"));
    EXPECT_FALSE(has(form, ";^]"));
    form = submit("recipedia_alt:2");
    EXPECT_TRUE(has(form, "recipedia_alt:1;^]") && has(form, "recipedia_alt:3;v]"));
    form = submit("recipedia_alt:3");
    EXPECT_TRUE(has(form, "recipedia_alt:2;^]"));
    EXPECT_FALSE(has(form, ";v]"));
    // The chosen alternative carries over from the lamp. The box has only two, so number 3 is cut
    // to 2 for display, while the stored number stays 3, as the end of this test shows.
    form = submit("recipedia:t:box");  // two recipes: the last one shows
    EXPECT_TRUE(has(form, "t:plank_b;recipedia:t:plank_b"));

    submit("recipedia:t:mix");
    form = submit("recipedia_previous");
    EXPECT_TRUE(has(form, "item_image_button[7,1;1,1;t:box;;]"));
    submit("recipedia_previous");
    // Two steps back from the mix led to the lamp, the first entry. A new choice does not cut off
    // the entries ahead: it is added at the end and becomes the current one, so there is nothing
    // to go forward to.
    form = submit("recipedia:t:mix");  // chosen after going back: appended at the end
    EXPECT_EQ(user().history.list, (std::vector<std::string>{"t:lamp", "t:box", "t:mix", "t:mix"}));
    EXPECT_FALSE(has(form, "recipedia_next.png"));
    // The step back goes from the fourth entry to the third, which is the mix too. Only the active
    // "next" button tells the two apart.
    form = submit("recipedia_previous");
    EXPECT_TRUE(has(form, "item_image_button[7,1;1,1;t:mix;;]"));
    EXPECT_TRUE(has(form, "image_button[1,1;1,1;recipedia_next.png"));

    submit("recipedia:t:plank_a");  // no recipes: ignored
    EXPECT_EQ(user().current_item, "t:mix");
    // A value that is not a number leaves the alternative as it was.
    submit("recipedia_alt:x");
    EXPECT_EQ(user().alt, 3);
}

TEST_F(FullPageGuideTest, FullPageLeadsOnToAnEmptyOneAndPagesAreClamped) {
    std::string form = submit("recipedia");
    // The number of pages is the item count divided by 24, rounded down, plus one: 24 items give 2
    // pages and the three items of the smaller fixture give 1. An exactly full page is therefore
    // followed by an empty one.
    EXPECT_TRUE(has(form, "label[2,6.85;Page 1/2]"));
    EXPECT_TRUE(has(form, "button[1,7;1,.5;recipedia_page:1;>>]"));
    EXPECT_TRUE(has(form, "item_image_button[7,5.5;1,1;t:z120;"));
    // Pages count from 0 in the field but from 1 in the label, so this is "Page 2/2".
    form = submit("recipedia_page:1");
    EXPECT_FALSE(has(form, "item_image_button[0,3.5"));
    EXPECT_TRUE(has(form, "button[0,7;1,.5;recipedia_page:0;<<]"));
    EXPECT_TRUE(has(form, "label[2,6.85;Page 2/2]"));
    for (const auto& [field, page] : {std::pair{"recipedia_page:-5", 0}, std::pair{"recipedia_page:99", 1}}) {
        submit(field);
        EXPECT_EQ(user().page, page) << field;
    }
}

TEST_F(GuideTest, BackShowsTheMainPageAgain) {
    // The form has to be set before the guide opens and takes its place; "main" is the field of
    // the guide's Back button.
    platform::set_inventory_form(bea, "size[8,9]list[current_player;main;0,5;8,4;]");
    submit("recipedia");
    EXPECT_TRUE(platform::inventory_form(bea).starts_with("size[8,7.5]"));
    EXPECT_EQ(submit("main"), "size[8,9]list[current_player;main;0,5;8,4;]");
}

}  // namespace
