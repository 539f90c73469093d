/*
 * Covers creative mode through player actions: the item list and its paged form, the trash,
 * digging and placing, and the starter items for new players. The fixture joins the player first
 * and steps the server afterwards, because the list is filled at the first step. The page shown is
 * not kept apart from the form: a submission reads it back from the form text, so the tests check
 * and replace that text. A second fixture runs the same setup with the mode off, while the starter
 * tests build their own servers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/creative/creative.hpp"
#include "mods/default/default.hpp"
#include "mods/give_initial_stuff/give_initial_stuff.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using engine::InventorySlotRef;
using platform::Position;
using Settings = std::vector<std::pair<std::string, std::string>>;

const Settings creative_on{{"creative_mode", "true"}};

// All three modules are loaded in each test here; only the settings decide whether creative mode
// or the starter items take effect.
std::vector<engine::ModuleEntry> base_and_creative() {
    return {{"default", {}, mods::load_default},
            {"creative", {}, mods::load_creative},
            {"give_initial_stuff", {}, mods::load_give_initial_stuff}};
}

// The base and creative modules; "bea" joined, standing on stone at y 200, the list filled.
class CreativeTest : public ::testing::Test {
protected:
    explicit CreativeTest(const Settings& settings = creative_on)
        : t_(base_and_creative(), frostvale_test::fresh_world_dir(), settings) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        platform::write_node({0, 199, 0}, {"default:stone"});
        EXPECT_TRUE(actions::join(t_.server(), "bea").ok);
        EXPECT_TRUE(actions::move_to(t_.server(), "bea", {0, 200, 0}).ok);
        bea = t_.server().objects().player_by_name("bea")->handle;
        // Has to come after the join: the step fills the list, and the paging test counts on a
        // form that was made while the list was still empty.
        t_.server().step(0.1);
    }
    platform::Inventory main_of_bea() { return *platform::player_inventory(bea); }
    // The list belongs to no player and no node and is reached by its name as a detached
    // inventory.
    std::vector<platform::StackValue> creative_list() {
        return platform::get_list_stacks({platform::Inventory::Owner::detached, "creative", {}}, "main");
    }

    frostvale_test::TestServer t_;
    platform::ObjectHandle bea;
};

class CreativeOffTest : public CreativeTest {
protected:
    // The empty settings take the place of the default argument, so creative mode is not switched
    // on.
    CreativeOffTest() : CreativeTest({}) {}
};

TEST_F(CreativeTest, ListHoldsOneOfEachDescribedItemInNameOrder) {
    const auto list = creative_list();
    // The page count is worked out from this stored size, so it has to match the real list.
    ASSERT_EQ(static_cast<int>(list.size()), mods::creative_inventory().creative_inventory_size);
    // More than the 24 slots of one page, so that there is a second page to turn to.
    ASSERT_GT(list.size(), 24u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].count, 1);
        if (i > 0) {
            // Strictly less, which proves the order and also that no item is listed twice.
            EXPECT_LT(list[i - 1].name, list[i].name);
        }
        const platform::ItemDef* def = platform::lookup_item_def(list[i].name);
        EXPECT_FALSE(def->description.empty());
        EXPECT_EQ(def->groups.get("not_in_creative_inventory"), 0) << list[i].name;
    }
}

TEST_F(CreativeTest, JoiningShowsTheFirstPageAndAnySubmissionTurnsIt) {
    const int size = mods::creative_inventory().creative_inventory_size;
    // Whole-number division rounds up to full pages: 24 items give 23 / 24 + 1 = 1 page and 25
    // give 24 / 24 + 1 = 2.
    const int pages = (size - 1) / 24 + 1;
    const auto page_label = [&](int page) {
        return "label[2.0,6.55;" + std::to_string(page) + "/" + std::to_string(pages) + "]";
    };
    // Looks for the first slot shown and the page label together, so a form with the right number
    // over the wrong items does not pass. Page 2 starts at slot 24, page 3 at 48.
    const auto shows = [&](int start, int page) {
        const std::string form = platform::inventory_form(bea);
        return form.find("list[detached:creative;main;0.3,0.5;4,6;" + std::to_string(start) + "]") !=
                   std::string::npos &&
               form.find(page_label(page)) != std::string::npos;
    };
    // Joined before the list was filled at the first step: page 1 of none yet.
    ASSERT_NE(platform::inventory_form(bea).find("4,6;0]label[2.0,6.55;1/0]"), std::string::npos);

    // The inventory is opened before each submission so that there is a form to submit. Only the
    // field's name matters to the test; the value "x" is filler.
    const auto submit = [&](const char* field) {
        ASSERT_TRUE(actions::open_inventory(t_.server(), "bea").ok);
        ASSERT_TRUE(actions::submit_form(t_.server(), "bea", {{field, "x"}}).ok);
    };
    submit("creative_prev");  // on the first page: stays
    EXPECT_TRUE(shows(0, 1));
    // Starting from page 1, pages - 1 turns lead to the last page.
    for (int page = 2; page <= pages; ++page) submit("creative_next");
    EXPECT_TRUE(shows((pages - 1) * 24, pages));
    submit("creative_next");  // on the last page: stays
    EXPECT_TRUE(shows((pages - 1) * 24, pages));
    submit("anything");  // any submission shows the page read back
    EXPECT_TRUE(shows((pages - 1) * 24, pages));

    // A page not showing the creative list reads as the first.
    platform::set_inventory_form(bea, "size[8,9]list[current_player;main;0,5;8,4;]");
    // With no start slot to read back, the page counts as the first, so one step forward lands on
    // page 2.
    submit("creative_next");
    EXPECT_TRUE(shows(24, 2));
}

TEST_F(CreativeTest, PageCountFollowsTheListSize) {
    auto& table = mods::creative_inventory();
    // The sizes sit on both sides of a page border: 24 still fits on one page, 25 needs a second
    // and 48 just fills two.
    for (const auto& [size, label] : std::vector<std::pair<int, std::string>>{{24, "1/1"}, {25, "1/2"}, {48, "1/2"}}) {
        table.creative_inventory_size = size;
        // The page number may be a fraction; 1.7 is shown as 1 and not rounded up to 2.
        table.set_creative_form(bea, 0, 1.7);
        EXPECT_NE(platform::inventory_form(bea).find("label[2.0,6.55;" + label + "]"), std::string::npos) << size;
    }
}

TEST_F(CreativeTest, TakingFromTheListGivesACopyAndIsLogged) {
    const auto before = creative_list();
    // Slots count from 1 while the vector counts from 0, so slot 3 is before[2].
    ASSERT_TRUE(actions::move_items(t_.server(), "bea", InventorySlotRef{"detached:creative", "main", 3},
                                    InventorySlotRef{"current_player", "main", 1})
                    .ok);
    // Taking an item must not use it up, so the list is the same as before.
    EXPECT_EQ(creative_list(), before);
    EXPECT_EQ(platform::get_slot(main_of_bea(), "main", 1).name, before[2].name);
    EXPECT_TRUE(t_.server().log().contains("action", "bea takes \"" + before[2].name + "\" from creative inventory"));
    // Nothing goes into the list.
    EXPECT_FALSE(actions::move_items(t_.server(), "bea", InventorySlotRef{"current_player", "main", 1},
                                     InventorySlotRef{"detached:creative", "main", 3})
                     .ok);
}

TEST_F(CreativeTest, TrashDestroysWhatIsPutIn) {
    platform::add_to_list(main_of_bea(), "main", "default:dirt 7");
    ASSERT_TRUE(actions::move_items(t_.server(), "bea", InventorySlotRef{"current_player", "main", 1},
                                    InventorySlotRef{"detached:creative_trash", "main", 1})
                    .ok);
    // The trash is empty again right after the move. As the player's slot is empty too, the seven
    // dirt are really gone and not just moved.
    EXPECT_TRUE(platform::list_is_empty({platform::Inventory::Owner::detached, "creative_trash", {}}, "main"));
    EXPECT_TRUE(platform::get_slot(main_of_bea(), "main", 1).empty());
}

TEST_F(CreativeTest, DiggingGivesOneOfEachMissingDropOnly) {
    for (int x = 1; x <= 3; ++x) platform::write_node({double(x), 200, 0}, {"default:dirt"});
    // The first dig gives one dirt. The second finds dirt already in the inventory and adds
    // nothing, yet the node is still removed.
    ASSERT_TRUE(actions::dig(t_.server(), "bea", {1, 200, 0}).ok);
    ASSERT_TRUE(actions::dig(t_.server(), "bea", {2, 200, 0}).ok);
    EXPECT_EQ(platform::stack_to_text(platform::get_slot(main_of_bea(), "main", 1)), "default:dirt");
    EXPECT_TRUE(platform::get_slot(main_of_bea(), "main", 2).empty());
    EXPECT_EQ(platform::read_node({2, 200, 0}).name, "air");

    // A drop named twice, with a count, is given once as one item.
    platform::set_slot(main_of_bea(), "main", 1, platform::StackValue{});
    // The handler is called directly to pass in drops that no dug node here would give. The count
    // of 5 is reduced to one, and the second stack is skipped because stone is by then in the
    // inventory.
    platform::node_drops_handler()(
        {0, 0, 0}, {platform::make_stack("default:stone 5"), platform::make_stack("default:stone 5")}, bea);
    EXPECT_EQ(platform::stack_to_text(platform::get_slot(main_of_bea(), "main", 1)), "default:stone");
    EXPECT_TRUE(platform::get_slot(main_of_bea(), "main", 2).empty());

    // The world's own digging yields nothing at all.
    platform::dig_node_as_world({3, 200, 0});
    EXPECT_EQ(platform::read_node({3, 200, 0}).name, "air");
    EXPECT_TRUE(platform::objects_in_radius({3, 200, 0}, 2).size() <= 1);  // only bea, no dropped item
}

TEST_F(CreativeTest, HandDigsStoneAndPlacingKeepsTheStack) {
    platform::write_node({1, 200, 0}, {"default:stone"});
    ASSERT_TRUE(actions::dig(t_.server(), "bea", {1, 200, 0}).ok);
    EXPECT_EQ(platform::read_node({1, 200, 0}).name, "air");
    const platform::ItemDef* hand = platform::lookup_item_def("");
    ASSERT_TRUE(hand && hand->tool_caps);
    // Times are listed by group rating: a node of rating 1 in cracky takes the hand half a second.
    EXPECT_EQ(hand->tool_caps->dig_caps.at("cracky").times.at(1), 0.5);
    EXPECT_EQ(hand->range, 10);

    platform::set_wielded_stack(bea, platform::make_stack("default:wood 5"));
    // The wood goes against the +x side of the stone at (0,199,0), so it appears at (1,199,0). All
    // five stay in the hand, as placing uses nothing up.
    ASSERT_TRUE(actions::place(t_.server(), "bea", {0, 199, 0}, {1, 0, 0}).ok);
    EXPECT_EQ(platform::read_node({1, 199, 0}).name, "default:wood");
    EXPECT_EQ(platform::stack_count(platform::wielded_stack(bea)), 5);
}

TEST_F(CreativeOffTest, ListsExistButRefuseEveryMove) {
    // The list is filled even with the mode off, so the refusal below comes from the mode and not
    // from an empty slot.
    EXPECT_FALSE(creative_list().empty());
    EXPECT_FALSE(actions::move_items(t_.server(), "bea", InventorySlotRef{"detached:creative", "main", 1},
                                     InventorySlotRef{"current_player", "main", 1})
                     .ok);
    // Gives the player something to move, so that the trash has a real stack to refuse.
    platform::add_to_list(main_of_bea(), "main", "default:dirt");
    EXPECT_FALSE(actions::move_items(t_.server(), "bea", InventorySlotRef{"current_player", "main", 1},
                                     InventorySlotRef{"detached:creative_trash", "main", 1})
                     .ok);
    EXPECT_EQ(platform::inventory_form(bea).find("detached:creative"), std::string::npos);
    EXPECT_EQ(platform::lookup_item_def("")->range, 4);  // the base hand stays
}

TEST(StarterKit, NewPlayersGetItWhenTheSettingIsOn) {
    frostvale_test::TestServer t(base_and_creative(), frostvale_test::fresh_world_dir(),
                                 {{"give_initial_stuff", "true"}});
    // This player stays where the join puts them, so the box reaches from y -16 to 47 and not
    // around y 200 as in the fixture.
    t.server().map().emerge_area({-16, -16, -16}, {15, 47, 15});
    ASSERT_TRUE(actions::join(t.server(), "ben").ok);
    const auto inv = *platform::player_inventory(t.server().objects().player_by_name("ben")->handle);
    // Only filled slots are collected, in slot order, so the comparison also fixes the order of
    // the items. A stack of one is written without a count.
    std::vector<std::string> got;
    for (const auto& stack : platform::get_list_stacks(inv, "main"))
        if (!stack.empty()) got.push_back(platform::stack_to_text(stack));
    EXPECT_EQ(got, (std::vector<std::string>{"default:sword_steel", "default:pick_steel", "default:torch 99",
                                             "default:axe_steel", "default:shovel_steel", "default:cobble 99"}));
    EXPECT_TRUE(t.server().log().contains("action", "Giving initial stuff to player ben"));

    // All 32 slots are emptied before leaving. If the list is still empty after the second join,
    // the items went to the player as a new one and are not handed out at each join.
    platform::set_list_stacks(inv, "main", std::vector<platform::StackValue>(32));
    ASSERT_TRUE(actions::leave(t.server(), "ben").ok);
    ASSERT_TRUE(actions::join(t.server(), "ben").ok);
    EXPECT_TRUE(platform::list_is_empty(inv, "main"));
}

TEST(StarterKit, NothingWithTheSettingOff) {
    // No settings are passed at all, which shows that the starter items are off by default.
    frostvale_test::TestServer t(base_and_creative());
    t.server().map().emerge_area({-16, -16, -16}, {15, 47, 15});
    ASSERT_TRUE(actions::join(t.server(), "ben").ok);
    EXPECT_TRUE(platform::list_is_empty(*platform::player_inventory(t.server().objects().player_by_name("ben")->handle),
                                        "main"));
}

}  // namespace
