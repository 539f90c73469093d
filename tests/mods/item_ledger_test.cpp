// Scripted sessions of two or three players over every place that holds items, counting every
// item kind after each line: no action may make an item from nothing or lose one, beyond what
// its rules make or use up.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "apps/frostvale/console.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/modules.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

using Counts = std::map<std::string, long long>;
using platform::Position;

// The box the sessions play in: a stone floor at y 200, air above it.
constexpr int half = 22, floor_y = 200, height = 10;
// The counted box reaches from y 198 to 210 and 22 nodes out from the centre. Placed nodes and
// node inventories are looked for inside it alone, so a session that carries a chest past its edge
// would read as a loss. Players' lists and entities are counted wherever they are.
const Position box_low{-half, floor_y - 2, -half}, box_high{half, floor_y + height, half};

// Nodes that stand for one item each while placed: what digging them gives back.
const std::map<std::string, std::string>& placed_items() {
    // Built once, on the first call. Both states of a node map to one item, so a furnace that
    // lights up leaves the totals as they were. Of a door or a bed just the bottom half is listed:
    // with the top listed too, one placed door would count as two.
    static const std::map<std::string, std::string> items = [] {
        std::map<std::string, std::string> m = {
            {"default:chest", "default:chest"},
            {"default:chest_locked", "default:chest_locked"},
            {"default:furnace", "default:furnace"},
            {"default:furnace_active", "default:furnace"},
            {"bones:bones", "bones:bones"},
            {"doors:door_wood_b_1", "doors:door_wood"},
            {"doors:door_wood_b_2", "doors:door_wood"},
            {"campfire:campfire", "campfire:campfire"},
            {"campfire:campfire_active", "campfire:campfire"},
            {"duvidiz_movestones:movestone", "duvidiz_movestones:movestone"},
        };
        // A placed bed counts under the name of its bottom half, so a bed in a list has to carry
        // that same name, such as beds:bed_bottom_red, for placing it to leave the ledger level.
        for (const char* colour : {"red", "orange", "yellow", "green", "blue", "violet", "black", "grey", "white"})
            m[std::string("beds:bed_bottom_") + colour] = std::string("beds:bed_bottom_") + colour;
        return m;
    }();
    return items;
}

// Entities that stand for one item each: a horse is its item let loose, an arrow in flight the
// arrow shot, a moving movestone its node on the way. A ridden sled is not an item: the rider's
// sled item stays where it is kept.
std::string item_of_entity(const std::string& entity) {
    // The prefix test comes first, so back() is not reached for an empty name. wildkin:horseh1
    // passes both tests and is returned unchanged, since entity and item share the name.
    if (entity.rfind("wildkin:horse", 0) == 0 && entity.back() == '1') return entity;
    constexpr std::string_view suffix = "_entity";
    const bool carried = entity.rfind("throwing:", 0) == 0 || entity.rfind("duvidiz_movestones:", 0) == 0;
    // The size test keeps the subtraction from wrapping below zero for a short name. For
    // throwing:arrow_entity, 21 characters, the 7 of the suffix are cut off and throwing:arrow is
    // left.
    if (carried && entity.size() > suffix.size() &&
        entity.compare(entity.size() - suffix.size(), suffix.size(), suffix) == 0)
        return entity.substr(0, entity.size() - suffix.size());
    // An empty result tells ledger() that the entity stands for no item; a ridden sled ends here.
    return "";
}

// Adds up by name and count alone, so stacks of one item in several places become one total. Empty
// stacks are skipped, which keeps an empty name out of the totals.
void add(Counts& counts, const platform::StackValue& stack) {
    if (!stack.empty()) counts[stack.name] += stack.count;
}

// One line of a session: a console line (or `act`, described by `what`), how its answer starts
// ("" for any answer) and how the item totals change.
struct Step {
    // Steps are written as brace lists in the sessions, so the order of these fields matters: the
    // text, the change, the answer, the action.
    std::string what;
    // Differences, not totals. Left empty, it demands that the ledger stays exactly as it was; a
    // step that turns one item into another lists both, the lost one with a minus.
    Counts made = {};
    // Compared with the start of the first printed line, and not looked at when `act` is set. An
    // ok does not prove that the action had an effect: digging a filled chest answers ok and the
    // chest stays.
    std::string answer = "ok";
    std::function<void()> act = {};
};

// Starts the whole game with three players on a flat floor, and gives the tests play(), which runs
// a list of steps and compares the ledger before and after each one. The helpers put, dies and
// lies build steps for what has no console line here.
class ItemLedger : public ::testing::Test {
protected:
    // hud_dir_ has to exist before t_ is built, because modules() writes the HUD's configuration
    // into it while the server is being set up.
    ItemLedger()
        : hud_dir_(frostvale_test::fresh_world_dir()), t_(modules(), frostvale_test::fresh_world_dir(), settings()) {
        server().log().remove_sink(engine::Log::stderr_sink);
        // Loads 16 nodes more than the sessions use on each horizontal side, so the floor written
        // next lands in map that is already there.
        server().map().emerge_area({-half - 16, floor_y - 16, -half - 16}, {half + 16, floor_y + 32, half + 16});
        // Overwrites whatever the world has at y 200 to 210, so nothing but the floor is in the
        // way of the sessions. The two layers below the floor stay as they are.
        for (int x = -half; x <= half; ++x)
            for (int z = -half; z <= half; ++z)
                for (int y = floor_y; y <= floor_y + height; ++y)
                    platform::write_node({double(x), double(y), double(z)}, {y == floor_y ? "default:stone" : "air"});
        // A node is centred on its whole coordinate, so y 200.5 is the top face of the floor and
        // the players stand on it. Bob and cat start 3 nodes from ann, near enough to reach the
        // nodes she places.
        for (const auto& [name, x, z] : {std::tuple{"ann", 0, 0}, {"bob", 3, 0}, {"cat", 0, 3}}) {
            EXPECT_TRUE(engine::actions::join(server(), name).ok);
            EXPECT_TRUE(engine::actions::move_to(server(), name, {double(x), floor_y + 0.5, double(z)}).ok);
        }
    }
    ~ItemLedger() override {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(hud_dir_, ec);
    }

    // The whole game, hunger on.
    std::vector<engine::ModuleEntry> modules() {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the server reads it. The hud entry is then pointed at this directory, which
        // leaves the game's own configuration untouched.
        std::ofstream(hud_dir_ / "hud.conf") << "HUD_ENABLE_HUNGER = true\n";
        auto all = mods::game_modules();
        for (auto& entry : all)
            if (entry.name == "hud") entry.dir = hud_dir_;
        return all;
    }
    static std::vector<std::pair<std::string, std::string>> settings() {
        // Players start with empty lists because put() overwrites its slot, and a starting stack
        // there would read as a loss. The respawn point is 6 nodes off on both axes, so the dead
        // have to walk back to their bones.
        return {{"enable_damage", "true"}, {"static_spawnpoint", "6,200.5,6"}, {"give_initial_stuff", "false"}};
    }
    engine::Server& server() { return t_.server(); }

    // Every item: in players' lists (the craft preview is no item, and the HUD keeps the hunger
    // level as a stack), node inventories, lying about, carried by entities, and placed nodes
    // that stand for items.
    Counts ledger() {
        // A filled chest is counted in two parts: a chest with 15 dirt in it gives 15 dirt from
        // its inventory and 1 default:chest from its node.
        Counts counts;
        for (const engine::PlayerRecord* player : server().objects().players())
            for (const auto& [list, stacks] : player->inventory)
                if (list != "craftpreview" && list != "craftresult" && list != "hunger")
                    for (const auto& stack : stacks) add(counts, stack);
        for (const Position& pos : platform::find_meta_in_box(box_low, box_high))
            for (const auto& [list, stacks] : platform::export_meta(platform::node_meta(pos)).lists)
                for (const auto& stack : stacks) add(counts, stack);
        std::vector<std::string> names;
        for (const auto& [node, item] : placed_items()) names.push_back(node);
        // The search asks for the names in placed_items() and nothing else, so at() below finds an
        // entry for each position returned.
        for (const Position& pos : platform::find_nodes_in_box(box_low, box_high, names))
            ++counts[placed_items().at(platform::read_node(pos).name)];
        for (const platform::ObjectHandle object : server().objects().all_entities()) {
            const platform::EntityInstance* entity = platform::entity_record(object);
            if (!entity) continue;
            // The pointer form of any_cast gives null when the entity holds something else, and
            // then its name decides. The two branches exclude each other, so no entity is counted
            // twice.
            if (const auto* item = std::any_cast<platform::DroppedItem>(&entity->own))
                add(counts, platform::make_stack(item->carried_item));
            else if (const std::string held = item_of_entity(entity->name); !held.empty()) ++counts[held];
        }
        return counts;
    }

    std::vector<std::string> run(const std::string& line) {
        // Empties the stream first, so the lines returned belong to this command and not to an
        // earlier one.
        out_.str("");
        console_.run_line(line);
        std::vector<std::string> lines;
        std::istringstream printed(out_.str());
        for (std::string text; std::getline(printed, text);) lines.push_back(text);
        return lines;
    }

    // A wrong answer or a wrong change is reported and the session goes on, so later steps can
    // fail as a consequence: read the first failure first. A command that prints nothing ends the
    // session at once, though the checks after play() still run.
    void play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const Counts before = ledger();
            if (step.act) {
                step.act();
            } else {
                const auto lines = run(step.what);
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines[0].rfind(step.answer, 0), 0u) << lines[0];
            }
            Counts change;
            const Counts after = ledger();
            // Items whose total did not move are left out, so the result can be compared whole
            // with `made`. From 20 dirt to 15 dirt and 1 chest gives dirt -5 and chest +1.
            for (const auto& [item, n] : after)
                if (const long long d = n - (before.count(item) ? before.at(item) : 0)) change[item] = d;
            // An item that is gone altogether has no entry in `after`, so the loop above misses
            // it; its whole former total is the loss.
            for (const auto& [item, n] : before)
                if (!after.count(item)) change[item] = -n;
            EXPECT_EQ(change, step.made);
        }
    }

    // Steps that are not console lines.
    Step put(const std::string& name, int slot, const std::string& itemstring) {
        // Parsed once, for the expected change and the action alike: "default:dirt 20" expects +20
        // dirt. The slot must be empty, since set_slot replaces what is there and the old stack
        // would be missing from the ledger.
        const platform::StackValue stack = platform::make_stack(itemstring);
        return {name + " is given " + itemstring, {{stack.name, stack.count}}, "", [name, slot, stack] {
                    platform::set_slot(*platform::player_inventory(platform::find_player(name)), "main", slot, stack);
                }};
    }
    // The server step belongs to the action, so what the server does about the death on that step
    // falls before the second count. `made` is +1 bones in the sessions here, for the bones node
    // itself.
    Step dies(const std::string& name, Counts made) {
        return {name + " dies", std::move(made), "", [this, name] {
                    platform::set_object_hp(platform::find_player(name), 0);
                    server().step(0.1);
                }};
    }
    Step lies(const Position& at, const std::string& itemstring) {
        const platform::StackValue stack = platform::make_stack(itemstring);
        return {itemstring + " is dropped", {{stack.name, stack.count}}, "", [at, stack] {
                    platform::spawn_dropped_item(at, stack);
                }};
    }

    // The order of these members matters: t_ is built from files in hud_dir_, and console_ is
    // built on the server in t_ and the stream out_.
    std::filesystem::path hud_dir_;
    frostvale_test::TestServer t_;
    std::ostringstream out_;
    console::Console console_{t_.server(), out_};
};

// Placing against the floor's top face at y 200 sets the chest at y 201; placing against the chest
// itself opens it. Of 20 dirt 15 go in, bob takes 10, ann the last 5, and bob's late grab must
// find nothing. Steps with an empty answer may be refused or not: what counts is that the totals
// hold.
TEST_F(ItemLedger, ChestsAndLockedChestsUnderTwoPlayers) {
    play({
        put("ann", 1, "default:chest"),
        put("ann", 2, "default:dirt 20"),
        {"ann wield 1"},
        {"ann place 2 200 2 +y"},
        {"ann place 2 201 2 +y"},
        {"ann move player:main:2 node@2,201,2:main:1 15"},
        {"bob place 2 201 2 +y"},
        {"bob move node@2,201,2:main:1 player:main:1 10"},
        {"ann dig 2 201 2"},  // not empty: it stays
        {"ann move node@2,201,2:main:1 player:main:3"},
        {"bob move node@2,201,2:main:1 player:main:2", {}, ""},  // already taken
        {"bob dig 2 201 2"},

        put("ann", 4, "default:chest_locked"),
        {"ann wield 4"},
        {"ann place -2 200 2 +y"},
        {"ann place -2 201 2 +y"},
        {"ann move player:main:2 node@-2,201,2:main:1 5"},
        {"bob place -2 201 2 +y", {}, ""},
        {"bob move node@-2,201,2:main:1 player:main:5", {}, ""},
        {"bob dig -2 201 2"},
        {"ann close", {}, ""},
        {"ann move node@-2,201,2:main:1 player:main:2", {}, ""},
    });
    // The ledger cannot tell a placed chest from one in bob's list, as both count as one item, so
    // that the locked chest withstood his dig is checked on the map.
    EXPECT_EQ(platform::read_node({-2, 201, 2}).name, "default:chest_locked");
}

// One lump needs one of the two pieces of coal. The other is taken out of the fuel slot before the
// dig, because a node that still holds something stays in place.
TEST_F(ItemLedger, AFurnaceUsesUpWhatItCooksAndBurns) {
    play({
        put("ann", 1, "default:furnace"),
        put("ann", 2, "default:iron_lump"),
        put("ann", 3, "default:coal_lump 2"),
        {"ann wield 1"},
        {"ann place 2 200 2 +y"},
        {"ann place 2 201 2 +y"},
        {"ann move player:main:2 node@2,201,2:src:1"},
        {"ann move player:main:3 node@2,201,2:fuel:1"},
        {"bob place 2 201 2 +y"},
        {"step 20", {{"default:iron_lump", -1}, {"default:coal_lump", -1}, {"default:steel_ingot", 1}}},
        {"bob move node@2,201,2:dst:1 player:main:1"},
        {"ann move node@2,201,2:fuel:1 player:main:3"},
        {"ann dig 2 201 2"},
    });
}

// The single piece of coal burns up and bob takes the ingot, so the campfire is empty when he digs
// it. The door is then dug by its top half and must give back one door.
TEST_F(ItemLedger, ACampfireAndADoorUnderTwoPlayers) {
    play({
        put("ann", 1, "campfire:campfire"),
        put("ann", 2, "default:iron_lump"),
        put("ann", 3, "default:coal_lump"),
        {"ann wield 1"},
        {"ann place 2 200 2 +y"},
        {"ann place 2 201 2 +y"},
        {"ann move player:main:2 node@2,201,2:src:1"},
        {"ann move player:main:3 node@2,201,2:fuel:1"},
        {"step 20", {{"default:iron_lump", -1}, {"default:coal_lump", -1}, {"default:steel_ingot", 1}}},
        {"bob move node@2,201,2:dst:1 player:main:1"},
        {"bob dig 2 201 2"},

        put("ann", 4, "doors:door_wood"),
        {"ann wield 4"},
        {"ann place -2 200 2 +y"},
        {"node -2 202 2", {}, "node -2,202,2 doors:door_wood_t_1"},
        {"bob place -2 201 2 +y"},  // opens it
        {"bob place -2 202 2 +y"},  // and closes it by its top
        {"bob dig -2 202 2"},
    });
    // A bottom half left standing would still count as one door and balance the ledger if no item
    // had been given, so the map has to be checked as well.
    EXPECT_EQ(platform::read_node({-2, 201, 2}).name, "air");
}

// Death adds one bones:bones and nothing else changes: the 10 dirt and 5 wood have moved from
// ann's lists into the node. When ann digs it the totals stay level, so the contents and the bones
// themselves must both come back.
TEST_F(ItemLedger, BonesHandBackEverythingTheyHold) {
    play({
        put("ann", 1, "default:dirt 10"),
        put("ann", 2, "default:wood 5"),
        dies("ann", {{"bones:bones", 1}}),
        {"ann respawn"},
        {"step 0.1"},
        {"ann at 1 200.5 1"},
        {"bob dig 0 201 0"},  // not bob's: it stays
        {"ann dig 0 201 0"},

        // Dying in a bed's top: the bed is dug for the bones and comes out as one bed.
        {"setnode -3 201 0 beds:bed_bottom_red 0", {{"beds:bed_bottom_red", 1}}},
        {"setnode -3 201 1 beds:bed_top_red 0"},
        {"ann at -3 200.5 1"},
        dies("ann", {{"bones:bones", 1}}),
        {"ann respawn"},
        {"step 0.1"},
        {"ann at -1 200.5 2"},
        {"ann dig -3 201 1"},
    });
    EXPECT_EQ(platform::read_node({-3, 201, 0}).name, "air");
}

// Bob's dig leaves the bed lying as a dropped item, which the ledger still counts, until he walks
// over it. He then places it again from the other side, with the top once more at z 3.
TEST_F(ItemLedger, ABedIsOneItemWhicheverHalfGoes) {
    play({
        put("ann", 1, "beds:bed_red"),
        {"ann look 0 201.5 -6"},  // a placed bed faces its placer: the top at +z
        {"ann wield 1"},
        {"ann place 0 200 2 +y"},
        {"ann dig 0 201 3", {}, "error: beds:bed_top_red at (0,201,3) cannot be pointed at"},
        {"ann use 0 201 3 +y", {}, "error: beds:bed_top_red at (0,201,3) cannot be pointed at"},
        {"bob dig 0 201 2"},  // the bed lies where it stood until bob walks over it
        {"bob at 0 200.5 2"},
        {"step 1"},
        {"inv bob main", {}, "list main 1 beds:bed_bottom_red"},
        {"bob at 0 200.5 -1"},
        {"bob look 0 201.5 -6"},
        {"bob wield 1"},
        {"bob place 0 200 2 +y"},
        // The top overwritten by the operator: the bed goes, bottom and all.
        {"setnode 0 201 3 default:stone", {{"beds:bed_bottom_red", -1}}},
    });
    EXPECT_EQ(platform::read_node({0, 201, 2}).name, "air");
}

// Setting off changes no total, because the ridden sled counts for nothing and the item is still
// in ann's list. With the item put away in a chest, a hit on the sled must neither hand out a
// second one nor take the first.
TEST_F(ItemLedger, ARiddenSledIsTheRidersOneSled) {
    play({
        {"setnode 0 201 0 default:snow"},
        put("ann", 1, "snow:sled"),
        put("ann", 2, "default:chest"),
        {"ann wield 2"},
        {"ann place 2 200 2 +y"},
        {"ann wield 1"},
        {"ann use"},
        {"ann place 2 201 2 +y"},
        {"ann move player:main:1 node@2,201,2:main:1"},  // the sled item put away during the ride
        {"bob hit nearest:snow:sled"},
        {"ann move node@2,201,2:main:1 player:main:1"},
        {"ann use"},
        {"ann hit nearest:snow:sled"},
    });
}

// Three full buckets must give three empty ones, one per use, while an apple has no container and
// is simply used up. Water in the world is not counted, so filling and emptying a bucket shows as
// one item exchanged for another.
TEST_F(ItemLedger, FoodAndBucketsGiveTheirContainersBack) {
    play({
        put("ann", 1, "wildkin:bucket_milk 3"),
        {"ann wield 1"},
        {"ann use", {{"wildkin:bucket_milk", -1}, {"bucket:bucket_empty", 1}}},
        {"ann use", {{"wildkin:bucket_milk", -1}, {"bucket:bucket_empty", 1}}},
        {"ann use", {{"wildkin:bucket_milk", -1}, {"bucket:bucket_empty", 1}}},
        put("ann", 4, "default:apple 2"),
        {"ann wield 4"},
        {"ann use", {{"default:apple", -1}}},
        {"setnode 2 201 2 default:water_source"},
        {"ann wield 1"},
        {"ann use 2 201 2 +y", {{"bucket:bucket_empty", -1}, {"bucket:bucket_water", 1}}},
        {"ann place 2 200 -2 +y", {{"bucket:bucket_water", -1}, {"bucket:bucket_empty", 1}}},
    });
}

// Each thing here changes form between item and entity, and the ledger must stay level across the
// change. Cat stands 22 nodes from the horse and must get an error; bob, close by, gets the item.
TEST_F(ItemLedger, ItemsLooseInTheWorldComeBackAsOne) {
    play({
        // A horse let loose and punched back into an item, near and out of reach.
        put("ann", 1, "wildkin:horseh1"),
        {"ann wield 1"},
        {"ann place 2 200 2 +y"},
        {"ann click nearest:wildkin:horseh1"},
        {"ann click nearest:wildkin:horseh1"},
        {"cat at 2 200.5 -20"},
        {"cat hit nearest:wildkin:horseh1", {}, "error"},
        {"cat click nearest:wildkin:horseh1", {}, "error"},
        {"bob hit nearest:wildkin:horseh1"},

        // One item lying between two players goes to one of them.
        lies({0, 201, -5}, "default:dirt 7"),
        {"ann at 0 200.5 -5"},
        {"bob at 0.5 200.5 -5"},
        {"step 2"},

        // An arrow shot at a wall lies in front of it.
        {"bob at 3 200.5 0"},
        put("ann", 2, "throwing:bow_wood"),
        put("ann", 3, "throwing:arrow 3"),
        {"setnode 0 201 -12 default:stone"},
        {"setnode 0 202 -12 default:stone"},
        {"ann look 0 202 -12"},
        {"ann wield 2"},
        {"ann use"},
        {"inv ann main", {}, ""},
        {"step 3"},
    });
    // An arrow in flight counts the same as one in the list, so a bow that did nothing would pass
    // the steps above. This shows that an arrow left ann's list.
    EXPECT_FALSE(platform::list_contains(*platform::player_inventory(platform::find_player("ann")), "main",
                                         "throwing:arrow 3"));  // one was shot
}

// Laying out the second recipe must hand the first one's wood back, not overwrite it. Wood ends at
// 7: 1 from the first grid, 4 from the tree, 3 given, 1 made into sticks.
TEST_F(ItemLedger, TheCraftGridKeepsWhatItHeld) {
    play({
        {"ann grid default:wood", {{"default:wood", 1}}},
        {"ann grid default:tree", {{"default:tree", 1}}},
        {"ann craft", {{"default:tree", -1}, {"default:wood", 4}}},
        put("ann", 5, "default:wood 3"),
        {"ann move player:main:5 player:craft:1 1"},
        {"ann craft", {{"default:wood", -1}, {"default:stick", 4}}},
    });
}

// The movestone stands at z 0 beside the powered wires, with the chest in front of it at z -1. On
// the way it is an entity, counted through item_of_entity. Cat reaches into the chest during the
// push; whether she gets the 2 cobble or not, none may be doubled or lost.
TEST_F(ItemLedger, AMovestonePushesAChestWithWhatItHolds) {
    play({
        {"step 4"},  // circuit actions start a few seconds after the server does
        {"setnode 5 201 0 duvidiz:wire_00000000_on"},
        {"setnode 5 201 -1 duvidiz:wire_00000000_on"},
        {"setnode 5 201 -2 duvidiz:wire_00000000_on"},
        {"setnode 5 201 -3 duvidiz:wire_00000000_on"},
        {"setnode 4 201 -1 default:chest", {{"default:chest", 1}}},
        put("ann", 1, "default:cobble 5"),
        put("ann", 2, "duvidiz_movestones:movestone"),
        {"ann at 2 200.5 0"},
        {"ann move player:main:1 node@4,201,-1:main:1"},
        {"ann wield 2"},
        {"ann place 4 200 0 +y"},
        {"step 0.6"},
        {"cat at 2 200.5 -3"},
        {"cat move node@4,201,-2:main:1 player:main:1 2", {}, ""},
        {"step 3"},
    });
    EXPECT_EQ(platform::find_nodes_in_box({4, 201, -8}, {4, 201, -2}, {"default:chest"}).size(), 1u);  // pushed
}

// The two positions span x -6 to -4, so moving by 8 puts the region at x 2 to 4, still inside the
// counted box. The chest's 5 dirt must travel with it through the move, the turn and the flip.
TEST_F(ItemLedger, WorldEditingMovesAndTurnsAChestAndABed) {
    play({
        {"grant ann plotwright"},
        {"setnode -6 201 -6 default:chest", {{"default:chest", 1}}},
        {"setnode -5 201 -6 beds:bed_bottom_red 0", {{"beds:bed_bottom_red", 1}}},
        {"setnode -5 201 -5 beds:bed_top_red 0"},
        put("ann", 1, "default:dirt 5"),
        {"ann at -4 200.5 -4"},
        {"ann move player:main:1 node@-6,201,-6:main:1"},
        {"ann at -6 201 -6"},
        {"ann say //pos1", {}, ""},
        {"ann at -4 202 -4"},
        {"ann say //pos2", {}, ""},
        {"ann say //move x 8", {}, ""},
        {"ann say //rotate y 90", {}, ""},
        {"ann say //flip x", {}, ""},
    });
    // The editing commands accept any answer and expect no change, so a refused command would pass
    // them. The empty starting place proves that the move took place.
    EXPECT_EQ(platform::read_node({-6, 201, -6}).name, "air");
    EXPECT_EQ(platform::find_nodes_in_box(box_low, box_high, {"default:chest"}).size(), 1u);
}

}  // namespace
