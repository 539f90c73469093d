/*
 * Loads the default, bandages and gauges modules into a test server and checks them with two
 * players standing on a short row of stone. Bandages are used by calling the item definition's
 * handler directly, so only its returned stack, the target's health and the log are looked at.
 * Gauges are found by scanning the live entities by type name, and their reading is the name of
 * their first texture. That texture follows health or node metadata on a server step, so a test
 * changes the value, steps, then reads.
 */
#include <gtest/gtest.h>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/bandages/bandages.hpp"
#include "mods/default/default.hpp"
#include "mods/gauges/gauges.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::ObjectHandle;
using platform::Position;

class Survival : public ::testing::Test {
protected:
    // The area is emerged before the row is written, and the players join last so they have stone
    // under them: ann at x -2, bob at x 2, both on the row that spans -3 to 3.
    Survival()
        : t_({{"default", {}, mods::load_default},
              {"bandages", {}, mods::load_bandages},
              {"gauges", {}, mods::load_gauges}}) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        for (int x = -3; x <= 3; ++x) platform::write_node({double(x), 200, 0}, {"default:stone"});
        for (const char* name : {"ann", "bob"}) {
            EXPECT_TRUE(actions::join(t_.server(), name).ok);
            EXPECT_TRUE(actions::move_to(t_.server(), name, {std::string(name) == "ann" ? -2.0 : 2.0, 200.5, 0}).ok);
        }
        ann = platform::find_player("ann");
        bob = platform::find_player("bob");
    }
    // Ann always uses a stack of two, so a used bandage comes back as a stack of one, while
    // nullopt means that nothing was taken.
    std::optional<platform::StackValue> bandage(const char* item, const platform::PointedTarget& target) {
        return platform::lookup_item_def(item)->on_use(platform::make_stack(std::string(item) + " 2"), ann, target);
    }
    static platform::PointedTarget at_object(ObjectHandle object) {
        platform::PointedTarget t;
        t.kind = platform::PointedTarget::Kind::object;
        t.object = object;
        return t;
    }
    std::vector<ObjectHandle> gauges(const char* type) {
        std::vector<ObjectHandle> found;
        for (ObjectHandle object : t_.server().objects().all_entities())
            if (auto* record = platform::entity_record(object); record && record->name == type) found.push_back(object);
        return found;
    }
    std::string texture(ObjectHandle gauge) {
        return t_.server().objects().entity(gauge)->properties.textures.at(0).name;
    }

    frostvale_test::TestServer t_;
    // Both handles are looked up once, in the constructor. After a player leaves and rejoins, look
    // the player up again instead of using these.
    ObjectHandle ann, bob;
};

TEST_F(Survival, BandagesHealOtherPlayersButNeverToTwenty) {
    struct Case {
        const char* item;
        int hp_before, hp_after;
        bool used;
    };
    // Healing that would reach 20 is refused rather than cut short: bandage_3 adds 5, so 14
    // becomes 19, but 15 would become 20 and the item is kept.
    const Case cases[] = {{"bandages:bandage_1", 18, 19, true},
                          {"bandages:bandage_1", 19, 19, false},
                          {"bandages:bandage_2", 10, 13, true},
                          {"bandages:bandage_3", 14, 19, true},
                          {"bandages:bandage_3", 15, 15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.hp_before));
        platform::set_object_hp(bob, c.hp_before);
        const auto left = bandage(c.item, at_object(bob));
        EXPECT_EQ(platform::object_hp(bob), c.hp_after);
        if (c.used) EXPECT_EQ(left, platform::make_stack(c.item));
        else EXPECT_EQ(left, std::nullopt);
    }
}

TEST_F(Survival, BandagesDoNothingForNodesCreaturesAndTheDead) {
    EXPECT_EQ(bandage("bandages:bandage_1", platform::PointedTarget::at_node({0, 200, 0}, {0, 201, 0})), std::nullopt);
    EXPECT_TRUE(t_.server().log().contains("error", "not object!"));
    // A gauge is an object without being a player, so it gets past the first check and is stopped
    // by the second, which logs a different message.
    const ObjectHandle gauge = gauges("gauges:hp_bar").at(0);
    EXPECT_EQ(bandage("bandages:bandage_1", at_object(gauge)), std::nullopt);
    EXPECT_TRUE(t_.server().log().contains("error", "not player!"));
    platform::set_object_hp(bob, 0);
    EXPECT_EQ(bandage("bandages:bandage_3", at_object(bob)), std::nullopt);
    EXPECT_EQ(platform::object_hp(bob), 0);
}

TEST_F(Survival, EachPlayerCarriesAHealthGaugeUntilLeaving) {
    ASSERT_EQ(gauges("gauges:hp_bar").size(), 2u);
    platform::set_object_hp(bob, 7);
    t_.server().step(0.1);
    ObjectHandle bobs;
    // The gauges share one type name, so bob's is picked out by the wielder kept in its own state.
    for (ObjectHandle g : gauges("gauges:hp_bar"))
        if (std::any_cast<mods::HpGauge>(&platform::entity_record(g)->own)->wielder == bob) bobs = g;
    ASSERT_TRUE(bobs);
    EXPECT_EQ(texture(bobs), "7.png");
    ASSERT_TRUE(actions::leave(t_.server(), "bob").ok);
    EXPECT_EQ(gauges("gauges:hp_bar").size(), 1u);  // gone with the player, before any step
    ASSERT_TRUE(actions::join(t_.server(), "bob").ok);
    t_.server().step(0.1);
    EXPECT_EQ(gauges("gauges:hp_bar").size(), 2u);
}

TEST_F(Survival, APlacedFurnaceShowsItsProgressUntilItsCellIsAir) {
    platform::set_wielded_stack(ann, platform::make_stack("default:furnace"));
    // Placing against the top face of the stone at y 200 puts the furnace at 201, and its gauge
    // sits one node higher, at 202.
    ASSERT_TRUE(actions::place(t_.server(), "ann", {0, 200, 0}, {0, 1, 0}).ok);
    const auto found = gauges("gauges:furnace_bar");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(platform::object_position(found[0]), (Position{0, 202, 0}));
    struct Case {
        const char* perc;
        const char* shown;
    };
    // The values go down as well as up, so a gauge that could only grow would fail here.
    for (const Case c : {Case{"9", "9.png"}, Case{"0", "0.png"}, Case{"20", "20.png"}}) {
        platform::set_text(platform::node_meta({0, 201, 0}), "perc", c.perc);
        t_.server().step(0.1);
        EXPECT_EQ(texture(found[0]), c.shown);
    }
    // Stone is not air, so the gauge stays, but there is no progress text to read and the texture
    // name is left with nothing before ".png".
    platform::write_node({0, 201, 0}, {"default:stone"});
    t_.server().step(0.1);
    EXPECT_EQ(texture(found[0]), ".png");
    platform::clear_node({0, 201, 0});
    t_.server().step(0.1);
    t_.server().step(0.1);
    EXPECT_TRUE(gauges("gauges:furnace_bar").empty());
    platform::write_node({1, 201, 0}, {"default:furnace"});  // not placed by a player
    EXPECT_TRUE(gauges("gauges:furnace_bar").empty());
}

}  // namespace
