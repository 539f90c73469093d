/*
 * Drives signs, chests and the furnace and checks what they leave behind: node names, metadata,
 * inventory lists, forms shown to players and log lines. Some tests act through the player
 * actions, others call a node's callbacks directly to reach one rule alone. The furnace keeps its
 * state in the node's name, metadata and lists, so its tests fill the slots, let its periodic rule
 * run and read the node again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"
#include "tests/mods/default/base_world.hpp"

namespace {

namespace actions = engine::actions;
using platform::NodeDef;
using platform::ObjectHandle;
using platform::Position;
using platform::StackValue;

// A bucket-like fuel that leaves its empty vessel behind, as the lava bucket does.
void load_vessel_fuel() {
    platform::ItemDef full;
    // With one to a stack, using the fuel empties the slot, and the empty vessel can take its
    // place.
    full.max_stack = 1;
    platform::define_craft_item("test:vessel_full", full);
    platform::define_craft_item("test:vessel_empty", platform::ItemDef{});
    platform::CraftRecipe fuel;
    fuel.kind = "fuel";
    fuel.items = {"test:vessel_full"};
    fuel.burn_time = 60;
    fuel.replacements = {{"test:vessel_full", "test:vessel_empty"}};
    platform::define_craft_recipe(fuel);
}

// The base world with "bob" joined as well, a fuel that leaves a vessel behind, and the log cleared.
class BaseDevices : public base_test::BaseWorld {
protected:
    // The log is cleared last, after both joins, so that logged() finds only lines from the test
    // itself.
    BaseDevices() : BaseWorld({{"vessel", {}, load_vessel_fuel}}) {
        EXPECT_TRUE(actions::join(t_.server(), "bob").ok);
        bob = platform::find_player("bob");
        t_.server().log().clear();
    }

    static platform::Inventory inv(const Position& p) { return platform::meta_inventory(platform::node_meta(p)); }
    static std::string text(const Position& p, const char* key) {
        return platform::get_text(platform::node_meta(p), key);
    }
    // Slots count from 1, and an empty slot reads as "".
    static std::string slot(const Position& p, const char* list, int n = 1) {
        return platform::stack_to_text(platform::get_slot(inv(p), list, n));
    }
    // Builds the location string of a node's inventory: (2, 0, 2) gives "nodemeta:2,0,2". The
    // casts are needed because std::to_string would write a floating-point coordinate as 2.000000.
    static std::string node_ref(const Position& p) {
        return "nodemeta:" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," + std::to_string(int(p.z));
    }
    // Matches one whole line at level "action", anywhere in the log. Order and number are not
    // looked at, so a test that needs a fresh line clears the log first.
    bool logged(const std::string& line) {
        const auto& lines = t_.server().log().lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.level == "action" && l.text == line; });
    }
    engine::PlayerRecord& record(const char* name) { return *t_.server().objects().player_by_name(name); }
    void give(ObjectHandle player, const char* itemstring) {
        platform::set_slot(*platform::player_inventory(player), "main", 1, itemstring);
    }
    // One run of the furnace rule on the node at p, as the periodic action gets it.
    void run_furnace(const Position& p) {
        // Picks the rule by the node name it is registered for and calls it without waiting for
        // server steps. The node at p is not compared with that list, only read anew and passed
        // on, so the same call serves the idle and the burning furnace.
        for (const auto& action : t_.server().registry().periodic_actions()) {
            if (std::find(action.node_names.begin(), action.node_names.end(), "default:furnace") ==
                action.node_names.end())
                continue;
            action.action(p, platform::read_node(p), 0, 0);
        }
    }

    ObjectHandle bob;
};

// The lowpart in the active form is the fuel still left: 100 minus the percentage given, so 20
// gives 80 and 0 gives 100. The locked chest's form names its node by position where the open
// chest's says current_name.
TEST_F(BaseDevices, FormsOfTheTable) {
    const auto& table = mods::default_();
    EXPECT_EQ(table.chest_form, "size[8,9]list[current_name;main;0,0;8,4;]list[current_player;main;0,5;8,4;]");
    EXPECT_EQ(table.get_locked_chest_form({-3, 0, 12}),
              "size[8,9]list[nodemeta:-3,0,12;main;0,0;8,4;]list[current_player;main;0,5;8,4;]");
    const std::string lists =
        "list[current_name;fuel;2,3;1,1;]list[current_name;src;2,1;1,1;]"
        "list[current_name;dst;5,1;2,2;]list[current_player;main;0,5;8,4;]";
    EXPECT_EQ(table.furnace_inactive_form, "size[8,9]image[2,2;1,1;default_furnace_fire_bg.png]" + lists);
    EXPECT_EQ(table.get_furnace_active_form({1, 2, 3}, 20),
              "size[8,9]image[2,2;1,1;default_furnace_fire_bg.png^[lowpart:80:default_furnace_fire_fg.png]" + lists);
    EXPECT_EQ(table.get_furnace_active_form({}, 0),
              "size[8,9]image[2,2;1,1;default_furnace_fire_bg.png^[lowpart:100:default_furnace_fire_fg.png]" + lists);
}

TEST_F(BaseDevices, NodeTypesCarryTheirFields) {
    const auto& sign = def("default:sign_wall");
    EXPECT_EQ(sign.draw_kind.text(), "signlike");
    EXPECT_EQ(sign.param2_mode.text(), "wallmounted");
    EXPECT_FALSE(sign.walkable);
    EXPECT_EQ(sign.groups.get("attached_node"), 1);
    const auto& chest = def("default:chest_locked");
    EXPECT_EQ(chest.face_textures.back().name, "default_chest_lock.png");
    EXPECT_EQ(chest.param2_mode.text(), "facedir");
    EXPECT_EQ(chest.groups.get("oddly_breakable_by_hand"), 2);
    const auto& burning = def("default:furnace_active");
    EXPECT_EQ(burning.light_source, 8);
    // std::get throws if the drop is not held as a plain item name, which fails the test.
    EXPECT_EQ(std::get<std::string>(burning.drop), "default:furnace");
    EXPECT_EQ(burning.groups.get("hot"), 1);
    EXPECT_EQ(burning.groups.get("not_in_creative_inventory"), 1);
    EXPECT_EQ(def("default:furnace").groups.get("hot"), 0);
    EXPECT_EQ(burning.face_textures.back().name, "default_furnace_front_active.png");
}

// ---- sign

TEST_F(BaseDevices, SignTakesItsTextFromTheFormAndLogsItEscaped) {
    const Position p{1, 0, 2};
    platform::write_node(p, {"default:sign_wall", 0, 1});
    // The metadata keeps the placeholder ${text}. It is filled in when the form is shown, which is
    // why ann sees "field[text;;]" while the sign is blank.
    EXPECT_EQ(text(p, "form"), "field[text;;${text}]");
    EXPECT_EQ(text(p, "info_text"), "\"\"");

    ASSERT_TRUE(actions::place(t_.server(), "ann", p, {0, 1, 0}).ok);
    ASSERT_TRUE(record("ann").view.form);
    EXPECT_EQ(record("ann").view.form->text, "field[text;;]");
    ASSERT_TRUE(actions::submit_form(t_.server(), "ann", {{"text", "Hello"}}).ok);
    EXPECT_EQ(text(p, "text"), "Hello");
    EXPECT_EQ(text(p, "info_text"), "\"Hello\"");
    EXPECT_TRUE(logged("ann wrote \"Hello\" to sign at (1,0,2)"));

    // A text cannot end its log line early or forge another one.
    const std::string forged = "x\" to sign at (0,0,0)\nbob wrote \"y\\\x01";
    // The metadata keeps this text byte for byte; the log line alone is escaped. There a quote
    // gains a backslash, a newline becomes \n, a backslash is doubled and the byte 1 is spelled
    // \x01.
    def("default:sign_wall").on_form_submit(p, "", {{"text", forged}}, ann);
    EXPECT_EQ(text(p, "text"), forged);
    EXPECT_EQ(text(p, "info_text"), "\"" + forged + "\"");
    EXPECT_TRUE(logged("ann wrote \"x\\\" to sign at (0,0,0)\\nbob wrote \\\"y\\\\\\x01\" to sign at (1,0,2)"));

    // A submit without a text field blanks the sign and is logged as an empty writing.
    def("default:sign_wall").on_form_submit(p, "", {}, bob);
    EXPECT_EQ(text(p, "text"), "");
    EXPECT_EQ(text(p, "info_text"), "\"\"");
    EXPECT_TRUE(logged("bob wrote \"\" to sign at (1,0,2)"));
}

TEST_F(BaseDevices, ProtectedSignKeepsItsTextAndLogsNoWriting) {
    const Position p{1, 0, 2};
    platform::write_node(p, {"default:sign_wall", 0, 1});
    def("default:sign_wall").on_form_submit(p, "", {{"text", "mine"}}, ann);
    // True means that the position is closed to that name, here every position to bob.
    platform::set_protection_test([](const Position&, std::string_view name) { return name == "bob"; });
    // ann's own writing has just been logged and would trip the search for " wrote " below.
    t_.server().log().clear();

    def("default:sign_wall").on_form_submit(p, "", {{"text", "graffiti"}}, bob);
    EXPECT_EQ(text(p, "text"), "mine");
    EXPECT_EQ(text(p, "info_text"), "\"mine\"");
    for (const auto& line : t_.server().log().lines()) EXPECT_EQ(line.text.find(" wrote "), std::string::npos);
}

TEST_F(BaseDevices, ASignTextTooLongForTheSignIsRefusedWhole) {
    const Position p{1, 0, 2};
    platform::write_node(p, {"default:sign_wall", 0, 1});
    def("default:sign_wall").on_form_submit(p, "", {{"text", "mine"}}, ann);
    // 513 bytes is one over the limit. The old text stays instead of giving way to a cut one, and
    // the last chat line tells the player why.
    def("default:sign_wall").on_form_submit(p, "", {{"text", std::string(513, 'x')}}, ann);
    EXPECT_EQ(text(p, "text"), "mine");
    EXPECT_EQ(text(p, "info_text"), "\"mine\"");
    EXPECT_NE(record("ann").view.chat.back().text.find("at most 512 bytes"), std::string::npos);
}

// ---- chests

TEST_F(BaseDevices, ChestIsOpenToEverybodyAndLogsEveryChange) {
    const Position p{2, 0, 2};
    platform::write_node(p, {"default:chest"});
    EXPECT_EQ(text(p, "form"), mods::default_().chest_form);
    EXPECT_EQ(text(p, "info_text"), "Chest");
    EXPECT_EQ(platform::list_size(inv(p), "main"), 32);

    // bob puts in 4 of his 10, ann shifts 1 of them to slot 5 and then takes it out, so slot 1
    // ends with 3.
    give(bob, "default:dirt 10");
    const std::string chest = node_ref(p);
    ASSERT_TRUE(actions::move_items(t_.server(), "bob", {"current_player", "main", 1}, {chest, "main", 1}, 4).ok);
    ASSERT_TRUE(actions::move_items(t_.server(), "ann", {chest, "main", 1}, {chest, "main", 5}, 1).ok);
    ASSERT_TRUE(actions::move_items(t_.server(), "ann", {chest, "main", 5}, {"current_player", "main", 2}).ok);
    EXPECT_EQ(slot(p, "main"), "default:dirt 3");
    EXPECT_TRUE(logged("bob moves stuff to chest at (2,0,2)"));
    EXPECT_TRUE(logged("ann moves stuff in chest at (2,0,2)"));
    EXPECT_TRUE(logged("ann takes stuff from chest at (2,0,2)"));

    // With 3 dirt inside ann may not dig the chest; once slot 1 is emptied, even bob may.
    EXPECT_FALSE(def("default:chest").allow_dig(p, ann));
    platform::set_slot(inv(p), "main", 1, StackValue{});
    EXPECT_TRUE(def("default:chest").allow_dig(p, bob));
}

TEST_F(BaseDevices, LockedChestServesOnlyTheOwnerWhoPlacedIt) {
    const Position p{0, 0, 3};
    // The fixture cleared the room down to y = -1, so the chest needs a node to be placed against.
    // The upper face of this one puts it at (0, 0, 3).
    platform::write_node({0, -1, 3}, {"default:stone"});
    platform::set_wielded_stack(ann, platform::make_stack("default:chest_locked"));
    // A real placement instead of write_node, because the owner comes from the player who places
    // the chest.
    ASSERT_TRUE(actions::place(t_.server(), "ann", {0, -1, 3}, {0, 1, 0}).ok);
    ASSERT_EQ(platform::read_node(p).name, "default:chest_locked");
    EXPECT_EQ(text(p, "owner"), "ann");
    EXPECT_EQ(text(p, "info_text"), "Locked Chest (owned by ann)");
    EXPECT_EQ(platform::list_size(inv(p), "main"), 32);
    // The metadata holds no form, so opening goes through the right-click below, which looks at
    // the owner.
    EXPECT_EQ(text(p, "form"), "");

    // Right-click: the owner gets the form by name, a stranger nothing.
    const auto& chest = def("default:chest_locked");
    chest.on_right_click(p, platform::read_node(p), bob, StackValue{});
    EXPECT_FALSE(record("bob").view.form);
    chest.on_right_click(p, platform::read_node(p), ann, StackValue{});
    ASSERT_TRUE(record("ann").view.form);
    EXPECT_EQ(record("ann").view.form->name, "default:chest_locked");
    EXPECT_EQ(record("ann").view.form->text, mods::default_().get_locked_chest_form(p));

    // The owner puts, moves and takes; a stranger is refused each time, logged with the owner.
    const std::string ref = node_ref(p);
    give(ann, "default:cobble 6");
    give(bob, "default:dirt 6");
    // 5 of ann's 6 cobble go in and 2 move on, leaving 3 in slot 1 and 2 in slot 2. These counts
    // must still stand after bob's attempts.
    ASSERT_TRUE(actions::move_items(t_.server(), "ann", {"current_player", "main", 1}, {ref, "main", 1}, 5).ok);
    ASSERT_TRUE(actions::move_items(t_.server(), "ann", {ref, "main", 1}, {ref, "main", 2}, 2).ok);
    EXPECT_TRUE(logged("ann moves stuff to locked chest at (0,0,3)"));
    EXPECT_TRUE(logged("ann moves stuff in locked chest at (0,0,3)"));
    const std::string refusal = "bob tried to access a locked chest belonging to ann at (0,0,3)";
    // One attempt each at putting in, moving within the chest and taking out.
    const std::vector<std::pair<engine::InventorySlotRef, engine::InventorySlotRef>> strangers_moves = {
        {{"current_player", "main", 1}, {ref, "main", 3}},
        {{ref, "main", 1}, {ref, "main", 3}},
        {{ref, "main", 2}, {"current_player", "main", 2}},
    };
    for (const auto& [from, to] : strangers_moves) {
        SCOPED_TRACE(from.location + " -> " + to.location);
        // Cleared each round, as the refusal reads the same for all three and an earlier one would
        // satisfy the check.
        t_.server().log().clear();
        actions::move_items(t_.server(), "bob", from, to);
        EXPECT_TRUE(logged(refusal));
    }
    EXPECT_EQ(slot(p, "main", 1), "default:cobble 3");
    EXPECT_EQ(slot(p, "main", 2), "default:cobble 2");
    EXPECT_EQ(slot(p, "main", 3), "");
    EXPECT_EQ(platform::stack_to_text(platform::get_slot(*platform::player_inventory(bob), "main", 1)),
              "default:dirt 6");
    // The callbacks answer with the number of items allowed, so 3 lets the whole stack go and 0
    // refuses it.
    EXPECT_EQ(chest.allow_inventory_take(p, "main", 1, platform::make_stack("default:cobble 3"), ann), 3);
    EXPECT_EQ(chest.allow_inventory_take(p, "main", 1, platform::make_stack("default:cobble 3"), bob), 0);

    ASSERT_TRUE(actions::move_items(t_.server(), "ann", {ref, "main", 2}, {"current_player", "main", 3}).ok);
    EXPECT_TRUE(logged("ann takes stuff from locked chest at (0,0,3)"));

    // Digging: only empty, only by the owner.
    EXPECT_FALSE(chest.allow_dig(p, ann));
    platform::set_slot(inv(p), "main", 1, StackValue{});
    EXPECT_FALSE(chest.allow_dig(p, bob));
    EXPECT_TRUE(chest.allow_dig(p, ann));
}

TEST_F(BaseDevices, LockedChestNobodyPlacedServesNobody) {
    const Position p{3, 0, 3};
    // write_node sets the chest without a placer, so the owner stays empty.
    platform::write_node(p, {"default:chest_locked"});
    EXPECT_EQ(text(p, "owner"), "");
    EXPECT_EQ(text(p, "info_text"), "Locked Chest");
    const auto& chest = def("default:chest_locked");
    const StackValue dirt = platform::make_stack("default:dirt 2");
    // The default handle stands for no player. An empty owner must not count as a match for a
    // caller without a name, so it is refused like ann and bob.
    for (const ObjectHandle who : {ann, bob, ObjectHandle{}}) {
        SCOPED_TRACE(who.id);
        EXPECT_EQ(chest.allow_inventory_put(p, "main", 1, dirt, who), 0);
        EXPECT_EQ(chest.allow_inventory_take(p, "main", 1, dirt, who), 0);
        EXPECT_EQ(chest.allow_inventory_move(p, {"main", 1, "main", 2, 2}, who), 0);
        EXPECT_FALSE(chest.allow_dig(p, who));
    }
    // The two spaces belong there: the empty owner name stands between them.
    EXPECT_TRUE(logged("ann tried to access a locked chest belonging to  at (3,0,3)"));
    chest.on_right_click(p, platform::read_node(p), ann, StackValue{});
    EXPECT_FALSE(record("ann").view.form);
}

// ---- furnace

TEST_F(BaseDevices, NewFurnaceHoldsItsListsAndFormAndAGaugeValue) {
    const Position p{0, 0, 2};
    platform::write_node(p, {"default:furnace"});
    EXPECT_EQ(text(p, "form"), mods::default_().furnace_inactive_form);
    EXPECT_EQ(text(p, "info_text"), "Furnace");
    EXPECT_EQ(text(p, "perc"), "0");
    EXPECT_EQ(platform::list_size(inv(p), "fuel"), 1);
    EXPECT_EQ(platform::list_size(inv(p), "src"), 1);
    EXPECT_EQ(platform::list_size(inv(p), "dst"), 4);
    EXPECT_TRUE(def("default:furnace").allow_dig(p, ann));
    // Each list is filled alone and emptied again, so each by itself must be enough to prevent
    // digging.
    for (const char* list : {"fuel", "src", "dst"}) {
        SCOPED_TRACE(list);
        platform::set_slot(inv(p), list, 1, "default:coal_lump");
        EXPECT_FALSE(def("default:furnace").allow_dig(p, ann));
        platform::set_slot(inv(p), list, 1, StackValue{});
    }
}

// Each row is one run. The run that takes new fuel does not burn yet, which is why run 1 still
// shows the idle furnace; each later run burns one second. The ladder's 5 s are spent in runs 2 to
// 6. The percentage is the time burnt of the total, cut to a whole number, and perc is the same
// share of twenty, rounded up: 1 of 3 s gives 33% and 7.
TEST_F(BaseDevices, FurnaceRunsThroughFuelCookingAndItsStops) {
    const Position p{0, 0, 2};
    platform::write_node(p, {"default:furnace", 0, 3});
    struct Run {
        const char* fuel;  // put into "fuel" before the run, when given
        const char* src;   // put into "src" before the run, when given
        const char* name;
        const char* info;
        const char* perc;
        int fill;  // the flame's fill in the form; -1 = the idle form
        const char* dst;
    };
    // A cobble needs three burning runs, so runs 2, 3 and 4 make the first stone. Runs 5 and 6
    // give the second two seconds, then the fire goes out, and run 9 adds the third on the first
    // apple. That apple ends in run 11, and with no input left the second one is not taken.
    const Run runs[] = {
        {nullptr, nullptr, "default:furnace", "Furnace out of fuel", "0", -1, ""},
        // 5 s of fuel taken; the texts stay until the next run burns
        {"default:ladder", "default:cobble 2", "default:furnace", "Furnace out of fuel", "0", -1, ""},
        {nullptr, nullptr, "default:furnace_active", "Furnace active: 20%", "4", 80, ""},
        {nullptr, nullptr, "default:furnace_active", "Furnace active: 40%", "8", 60, ""},
        {nullptr, nullptr, "default:furnace_active", "Furnace active: 60%", "12", 40, "default:stone"},
        {nullptr, nullptr, "default:furnace_active", "Furnace active: 80%", "16", 20, "default:stone"},
        {nullptr, nullptr, "default:furnace", "Furnace out of fuel", "0", -1, "default:stone"},
        {nullptr, nullptr, "default:furnace", "Furnace out of fuel", "0", -1, "default:stone"},
        // 3 s fuel; the cooking time spent before the pause counts on
        {"default:apple 2", nullptr, "default:furnace", "Furnace out of fuel", "0", -1, "default:stone"},
        {nullptr, nullptr, "default:furnace_active", "Furnace active: 33%", "7", 67, "default:stone 2"},
        {nullptr, nullptr, "default:furnace_active", "Furnace active: 66%", "14", 34, "default:stone 2"},
        {nullptr, nullptr, "default:furnace", "Furnace is empty", "0", -1, "default:stone 2"},
        {nullptr, nullptr, "default:furnace", "Furnace is empty", "0", -1, "default:stone 2"},
    };
    int number = 0;
    for (const auto& run : runs) {
        SCOPED_TRACE("run " + std::to_string(number++));
        if (run.fuel) platform::set_slot(inv(p), "fuel", 1, run.fuel);
        if (run.src) platform::set_slot(inv(p), "src", 1, run.src);
        run_furnace(p);
        EXPECT_EQ(platform::read_node(p).name, run.name);
        EXPECT_EQ(platform::read_node(p).param2, 3);
        EXPECT_EQ(text(p, "info_text"), run.info);
        EXPECT_EQ(text(p, "perc"), run.perc);
        // The table holds the fuel left, the function wants the share burnt: a fill of 67 asks for
        // 33.
        EXPECT_EQ(text(p, "form"), run.fill < 0 ? mods::default_().furnace_inactive_form
                                                : mods::default_().get_furnace_active_form(p, 100 - run.fill));
        EXPECT_EQ(slot(p, "dst"), run.dst);
    }
    EXPECT_EQ(slot(p, "src"), "");
    EXPECT_EQ(slot(p, "fuel"), "default:apple");
    EXPECT_EQ(text(p, "src_totaltime"), "0");
}

// A leaf burns for 1 s, so the run that burns it also ends it and no fire is ever shown. Run 0
// only takes the first leaf. Runs 1 and 2 must burn one and take the next at once, or the three
// cooking seconds would not fit into four runs.
TEST_F(BaseDevices, FurnaceOnOneSecondFuelCooksWithoutEverBurningVisibly) {
    const Position p{0, 0, 2};
    platform::write_node(p, {"default:furnace"});
    platform::set_slot(inv(p), "fuel", 1, "default:leaves 3");
    platform::set_slot(inv(p), "src", 1, "default:cobble");
    for (int run = 0; run < 4; ++run) {
        run_furnace(p);
        EXPECT_EQ(platform::read_node(p).name, "default:furnace");
        EXPECT_EQ(text(p, "perc"), "0");
    }
    EXPECT_EQ(slot(p, "dst"), "default:stone");
    // Fuel and input are both used up by now, and the missing fuel is what gets reported.
    EXPECT_EQ(text(p, "info_text"), "Furnace out of fuel");
}

TEST_F(BaseDevices, FurnaceWithFullOutputKeepsItsInputAndBurnsOn) {
    const Position p{0, 0, 2};
    platform::write_node(p, {"default:furnace"});
    for (int n = 1; n <= 4; ++n) platform::set_slot(inv(p), "dst", n, "default:dirt 99");
    platform::set_slot(inv(p), "fuel", 1, "default:coal_lump");
    platform::set_slot(inv(p), "src", 1, "default:cobble 5");
    // Run 0 takes the coal lump and runs 1 to 4 burn 4 of its 40 s, which is 10%, or 2 of twenty.
    // Three seconds would have made a stone, but the four full stacks leave no room for it, so no
    // cobble may be used up.
    for (int run = 0; run < 5; ++run) run_furnace(p);
    EXPECT_EQ(slot(p, "src"), "default:cobble 5");
    EXPECT_EQ(slot(p, "fuel"), "");
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(slot(p, "dst", n), "default:dirt 99");
    EXPECT_EQ(text(p, "info_text"), "Furnace active: 10%");
    EXPECT_EQ(text(p, "perc"), "2");
}

TEST_F(BaseDevices, FuelThatLeavesAVesselLeavesItInTheFuelSlot) {
    const Position p{0, 0, 2};
    platform::write_node(p, {"default:furnace"});
    platform::set_slot(inv(p), "fuel", 1, "test:vessel_full");
    platform::set_slot(inv(p), "src", 1, "default:cobble");
    // One run is enough: it takes the fuel, notes its 60 s as the total and puts the vessel where
    // the fuel was.
    run_furnace(p);
    EXPECT_EQ(slot(p, "fuel"), "test:vessel_empty");
    EXPECT_EQ(text(p, "fuel_totaltime"), "60");
}

TEST_F(BaseDevices, FurnaceWithoutListsIsOutOfFuel) {
    const Position p{0, 0, 2};
    // Swapping the node in skips the setup that write_node brings about, so there are no lists.
    // The rule has to cope with that, and allow_dig has to count missing lists as empty.
    platform::swap_node_keep_meta(p, {"default:furnace_active", 0, 0});
    run_furnace(p);
    EXPECT_EQ(platform::read_node(p).name, "default:furnace");
    EXPECT_EQ(text(p, "info_text"), "Furnace out of fuel");
    EXPECT_EQ(text(p, "perc"), "0");
    EXPECT_TRUE(def("default:furnace").allow_dig(p, ann));
}

// The answers are numbers of items. The list an item goes to decides: src takes even dirt, fuel
// takes what burns, dst takes nothing, yet 3 of 7 stones may go from dst back to src. Accepted
// fuel over an empty src also changes the text to "Furnace is empty"; refused fuel leaves it
// alone.
TEST_F(BaseDevices, FurnaceListsTakeOnlyFuelAsFuelAndNothingAsOutput) {
    const Position p{0, 0, 2};
    struct Case {
        const char* src;   // what "src" holds
        const char* from;  // "" = a put from outside; else a move from this furnace list, slot 1
        const char* to;
        const char* stack;  // the put stack, or what the source slot holds for a move
        int count;
        int allowed;
        const char* info;  // info_text afterwards
    };
    const Case cases[] = {
        {"", "", "fuel", "default:coal_lump 3", 3, 3, "Furnace is empty"},
        {"default:cobble", "", "fuel", "default:coal_lump 3", 3, 3, "Furnace"},
        {"", "", "fuel", "default:cobble 2", 2, 0, "Furnace"},
        {"", "", "src", "default:dirt 5", 5, 5, "Furnace"},
        {"", "", "dst", "default:stone", 1, 0, "Furnace"},
        {"default:cobble 4", "src", "fuel", "default:cobble 4", 2, 0, "Furnace"},
        {"default:tree 4", "src", "fuel", "default:tree 4", 2, 2, "Furnace"},
        {"default:tree 4", "src", "dst", "default:tree 4", 2, 0, "Furnace"},
        {"", "dst", "src", "default:stone 7", 3, 3, "Furnace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " " + c.stack);
        // Air in between makes the next write a new furnace, so that the text of the row before
        // does not carry over.
        platform::write_node(p, {"air"});
        platform::write_node(p, {"default:furnace"});
        platform::set_slot(inv(p), "src", 1, c.src);
        const auto& furnace = def("default:furnace");
        // A put offers this whole stack. The count of the row matters for moves alone, where 2 of
        // the 4 in the slot are asked for.
        const StackValue stack = platform::make_stack(c.stack);
        int allowed = -1;
        if (std::string(c.from).empty()) {
            allowed = furnace.allow_inventory_put(p, c.to, 1, stack, ann);
        } else {
            platform::set_slot(inv(p), c.from, 1, stack);
            allowed = furnace.allow_inventory_move(p, {c.from, 1, c.to, 1, c.count}, ann);
        }
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(text(p, "info_text"), c.info);
    }
}

TEST_F(BaseDevices, ServerStepsDriveTheFurnaceOnceASecond) {
    const Position p{0, 0, 2};
    platform::write_node(p, {"default:furnace"});
    platform::set_slot(inv(p), "fuel", 1, "default:coal_lump 2");
    platform::set_slot(inv(p), "src", 1, "default:iron_lump");
    for (int i = 0; i < 10; ++i) t_.server().step(0.1);  // new fuel
    EXPECT_EQ(text(p, "fuel_totaltime"), "40");
    EXPECT_EQ(platform::read_node(p).name, "default:furnace");
    // The second round burns the first second: 1 of 40 s is 2.5%, shown as 2%, and half of a
    // twentieth is rounded up to 1.
    for (int i = 0; i < 10; ++i) t_.server().step(0.1);
    EXPECT_EQ(platform::read_node(p).name, "default:furnace_active");
    EXPECT_EQ(text(p, "info_text"), "Furnace active: 2%");
    EXPECT_EQ(text(p, "perc"), "1");
}

}  // namespace
