/*
 * Plays sounds and starts particle spawners through the platform functions, then reads what each
 * player's view recorded. The hearing table runs all its cases against the same players, so
 * hearers() compares running totals to tell one sound from the ones before. The last test needs no
 * server and checks the bounded buffer type on its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/objects.hpp"
#include "platform/sound.hpp"
#include "tests/services/services_fixture.hpp"

namespace {

using services_test::ServicesFixture;

class SoundHearing : public ServicesFixture {
protected:
    // Plays one sound and returns the names of the players whose total grew. Names come in the
    // order of players(), and the expected lists rely on it: near before far.
    std::vector<std::string> hearers(const platform::SoundPlayParams& params) {
        platform::play_sound("default_dug_node", params);
        std::vector<std::string> names;
        for (auto* player : server().objects().players()) {
            // A name not yet in the map starts at 0, so a player's first sound counts as new.
            if (player->view.sounds.total() > heard_before[player->name]) names.push_back(player->name);
            heard_before[player->name] = player->view.sounds.total();
        }
        return names;
    }
    std::map<std::string, std::size_t> heard_before;
};

TEST_F(SoundHearing, EachPlayerWhoWouldHearItRecordsIt) {
    auto& near = online_player("near", {0, 0, 0});
    online_player("far", {100, 0, 0});
    // Never set online, so no case expects this player among the hearers.
    server().objects().create_player("offline");

    platform::SoundPlayParams at_origin;
    // 10 from near and 90 from far: the default distance of 32 reaches only near, while 95 below
    // reaches both.
    at_origin.pos = platform::Position{10, 0, 0};
    platform::SoundPlayParams loud = at_origin;
    loud.max_hear_distance = 95;
    platform::SoundPlayParams to_far;
    to_far.to_player = "far";
    // Near stands on this very spot and far is 100 away, yet only far hears it: a named player
    // overrides position and distance.
    to_far.pos = platform::Position{0, 0, 0};
    platform::SoundPlayParams on_near;
    on_near.object = near.handle;
    platform::SoundPlayParams on_gone;
    on_gone.object = platform::ObjectHandle{987654};

    const struct {
        const char* what;
        platform::SoundPlayParams params;
        std::vector<std::string> heard_by;
    } cases[] = {
        {"everywhere", {}, {"near", "far"}},
        {"within 32 of a place", at_origin, {"near"}},
        {"within a wider distance", loud, {"near", "far"}},
        {"to one player wherever", to_far, {"far"}},
        {"on an object", on_near, {"near"}},
        {"on a removed object", on_gone, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(hearers(c.params), c.heard_by) << c.what;

    // The sound on the removed object reached nobody, so near's latest entry is still the one
    // played on near itself.
    const auto& last = near.view.sounds.back();
    EXPECT_EQ(last.name, "default_dug_node");
    EXPECT_EQ(last.params.object, near.handle);
}

TEST_F(SoundHearing, HandlesDifferAndSilenceGoesNowhere) {
    auto& anna = online_player("anna");
    const int first = platform::play_sound("a", {});
    const int second = platform::play_sound("b", {});
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    // A sound with an empty name is not recorded, so the count stays at the two above.
    platform::play_sound("", {});
    EXPECT_EQ(anna.view.sounds.size(), 2u);
}

TEST_F(SoundHearing, ParticleSpawnerReachesOnlyTheNamedPlayer) {
    auto& anna = online_player("anna");
    auto& ben = online_player("ben");
    platform::ParticleSpawnerSpec snow;
    snow.amount = 25;
    snow.texture = "weather_snow.png";
    snow.player_name = "anna";
    platform::add_particle_spawner(snow);
    // No player has this name, so the second spawner reaches nobody and anna keeps just the first.
    snow.player_name = "nobody";
    platform::add_particle_spawner(snow);

    ASSERT_EQ(anna.view.particle_spawners.size(), 1u);
    EXPECT_EQ(anna.view.particle_spawners.back().amount, 25);
    EXPECT_TRUE(ben.view.particle_spawners.empty());
}

TEST(RecentEntries, KeepsTheLatestWithinItsCapacity) {
    // Five pushes into three places drop 1 and 2 and leave 3, 4 and 5, while total() still counts
    // all five.
    engine::RecentEntries<int, 3> recent;
    for (int i = 1; i <= 5; ++i) recent.push(i);
    EXPECT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent.entries().front(), 3);
    EXPECT_EQ(recent.back(), 5);
    EXPECT_EQ(recent.total(), 5u);
}

}  // namespace
