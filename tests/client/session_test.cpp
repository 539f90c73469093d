/*
 * Tests a player's time on the server: joining, leaving, being stored and loaded again, starting
 * privileges, and death and respawn. Session writes the connection hooks into seen so that their
 * order can be compared, and Respawn keeps a joined ann whom kill_ann() can kill. What a player
 * leaves with must come back both on a second join and after a restart from storage. Hooks belong
 * to one run of the server, so they are registered again after a restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/world_saver.hpp"
#include "platform/hooks.hpp"
#include "tests/client/actions_fixture.hpp"

namespace {

using actions_test::ActionsFixture;
namespace actions = engine::actions;

class Session : public ActionsFixture {
protected:
    // Records the order of the connection hooks, and whether the player was online for them.
    void record_connection_hooks() {
        platform::on_new_player([this](platform::ObjectHandle p) { seen.push_back("new " + name_of(p)); });
        platform::on_player_join([this](platform::ObjectHandle p) { seen.push_back("join " + name_of(p)); });
        platform::on_player_leave([this](platform::ObjectHandle p) { seen.push_back("leave " + name_of(p)); });
    }
    // A handle that no longer stands for a player gives "(offline)", so an entry such as "leave
    // ann" also proves that she was still there when the hook ran.
    static std::string name_of(platform::ObjectHandle p) {
        return platform::object_is_player(p) ? platform::object_player_name(p) : "(offline)";
    }

    std::vector<std::string> seen;
};

TEST_F(Session, NewPlayerHooksRunBeforeJoinHooksOnlyTheFirstTime) {
    record_connection_hooks();
    auto& ann = joined("ann");
    EXPECT_EQ(seen, (std::vector<std::string>{"new ann", "join ann"}));
    EXPECT_EQ(ann.privileges, (platform::PrivilegeSet{"interact", "shout"}));
    // The spawn point is fixed for these tests, so the position can be compared exactly.
    EXPECT_EQ(ann.position, (platform::Position{0, 1, 0}));
    EXPECT_EQ(ann.inventory.at("main").size(), 32u);
    EXPECT_EQ(ann.inventory.at("craft").size(), 9u);
    EXPECT_EQ(ann.inventory.at("craftpreview").size(), 1u);
    EXPECT_FALSE(actions::join(server(), "ann").ok) << "joining twice";

    ASSERT_TRUE(actions::move_to(server(), "ann", {5, 2.5, -3}).ok);
    ASSERT_TRUE(actions::leave(server(), "ann").ok);
    EXPECT_FALSE(player("ann").online);
    EXPECT_FALSE(actions::leave(server(), "ann").ok);

    // Back in the same run, and after a restart from storage: known, so no new-player hooks.
    ASSERT_TRUE(actions::join(server(), "ann").ok);
    ASSERT_TRUE(actions::leave(server(), "ann").ok);
    // The fixed spawn is handed over again, and (5,2.5,-3) differs from it, so finding her there
    // below proves that the position came from storage.
    t_.restart({}, actions_test::fixed_spawn);
    seen.clear();
    // If the earlier hooks had outlived the restart, "join ann" would be recorded twice.
    record_connection_hooks();
    auto& back = joined("ann");
    EXPECT_EQ(seen, (std::vector<std::string>{"join ann"}));
    EXPECT_EQ(back.position, (platform::Position{5, 2.5, -3}));
    EXPECT_EQ(back.privileges, (platform::PrivilegeSet{"interact", "shout"}));
}

TEST_F(Session, LeaveHooksSeeThePlayerOnlineAndTheLeaveIsStored) {
    record_connection_hooks();
    joined("ann");
    platform::add_to_list(inventory_of("ann"), "main", platform::make_stack("t:stick 3"));
    ASSERT_TRUE(actions::leave(server(), "ann").ok);
    EXPECT_EQ(seen.back(), "leave ann");

    // Stored at once: the database holds it already.
    engine::PlayerRecord stored = engine::make_player_record("ann");
    // Fills a fresh record from the database, so the 3 sticks cannot come from the live player.
    // Index 0 of the stored list is slot 1.
    ASSERT_TRUE(engine::load_player(server(), stored));
    EXPECT_EQ(stored.inventory.at("main")[0].count, 3);
}

TEST_F(Session, BadNamesAreRefused) {
    for (const std::string name : {"", "has space", "semi;colon", "a-very-long-name-of-21"}) {
        const auto result = actions::join(server(), name);
        EXPECT_FALSE(result.ok) << name;
        // A refused name must not leave a player object behind either.
        EXPECT_EQ(server().objects().player_by_name(name), nullptr) << name;
    }
}

class NewPlayerPrivileges : public ActionsFixture {
protected:
    // The text is split at commas, spaces around a name are dropped and the empty entry between
    // the two commas is skipped, which leaves three names. The setting replaces the usual set, so
    // shout is absent.
    NewPlayerPrivileges() : ActionsFixture({{"default_privs", " fly ,fast,, interact "}}) {}
};

TEST_F(NewPlayerPrivileges, ComeFromTheSettingTrimmed) {
    EXPECT_EQ(joined("ann").privileges, (platform::PrivilegeSet{"fast", "fly", "interact"}));
}

class Respawn : public ActionsFixture {
protected:
    Respawn() {
        joined("ann");
        platform::write_node({0, 0, 0}, {"t:stone"});
    }

    // Setting hp to 0 is enough to mark her dead. The ASSERT inside ends only this method, not the
    // test that called it.
    void kill_ann() {
        server().objects().set_player_hp(player("ann"), 0);
        ASSERT_TRUE(player("ann").dead);
    }
};

TEST_F(Respawn, HandlerAnswersDecideWhetherThePlayerGoesToTheSpawnPoint) {
    // One true answer, from either handler, keeps the player where that handler put her. With none
    // she goes to the spawn point (0,1,0).
    const struct {
        std::vector<bool> answers;
        platform::Position expected;
    } cases[] = {
        {{false, false}, {0, 1, 0}},
        {{true, false}, {7, 7, 7}},
        {{false, true}, {7, 7, 7}},
        {{}, {0, 1, 0}},
    };
    std::vector<bool> current;
    std::vector<std::size_t> ran;
    for (std::size_t i = 0; i < 2; ++i) {
        // i is captured by value, since the loop variable is gone when the handler runs. The rest
        // is by reference, so each case changes the answers without registering again.
        platform::on_player_respawn([&, i](platform::ObjectHandle p) {
            ran.push_back(i);
            // Covers the case with no answers, where both handlers still run and both say false.
            if (i >= current.size()) return false;
            if (current[i]) platform::set_object_position(p, {7, 7, 7});
            // An element of vector<bool> is a proxy object; the cast gives this return the same
            // type as the one above, which the lambda needs.
            return bool(current[i]);
        });
    }
    for (const auto& c : cases) {
        current = c.answers;
        ran.clear();
        // Starts away from both expected positions, so staying put cannot pass for a respawn.
        ASSERT_TRUE(actions::move_to(server(), "ann", {20, 3, 20}).ok);
        player("ann").breath = 4;
        kill_ann();
        // From here the stone is also out of reach, so the word "dead" in the answer shows that
        // death is checked first.
        const auto dig = actions::dig(server(), "ann", {0, 0, 0});
        EXPECT_FALSE(dig.ok);
        EXPECT_NE(dig.message.find("dead"), std::string::npos) << dig.message;

        ASSERT_TRUE(actions::respawn(server(), "ann").ok);
        EXPECT_EQ(ran, (std::vector<std::size_t>{0, 1})) << "every handler runs";
        EXPECT_EQ(player("ann").position, c.expected);
        EXPECT_EQ(player("ann").hp, 20);
        EXPECT_FALSE(player("ann").dead);
        EXPECT_EQ(player("ann").breath, 4) << "breath is not refilled";
    }
    EXPECT_FALSE(actions::respawn(server(), "ann").ok) << "only the dead respawn";
}

}  // namespace
