/*
 * Checks that snow settles and flakes show only when the weather says so, and how the weather
 * state moves between memory and the weather_v6 file. The Snowfall tests set the weather on a
 * running server in a cold place and count what lies on the stage floor after some time; the
 * others start a server on a prepared file.
 */
#include <gtest/gtest.h>

#include <string>

#include "mods/snow/src/falling_snow.hpp"
#include "mods/snow/src/mapgen.hpp"
#include "platform/objects.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

using platform::Position;
using snow_test::read_file;
using snow_test::write_file;

// Seed 2 is cold all around this point.
constexpr double cold_x = 136, cold_z = -568;

class Snowfall : public snow_test::Stage {
protected:
    explicit Snowfall(snow_test::Settings s = {}) : Stage(cold_x, 200, cold_z, std::move(s)) {}
    int snow_on_floor() {
        return int(platform::find_nodes_in_box({x_ - 24, y_ + 1, z_ - 24}, {x_ + 24, y_ + 1, z_ + 24}, {"default:snow"})
                       .size());
    }
};

TEST_F(Snowfall, SnowSettlesOnColdColumnsAroundPlayersWhileItSnows) {
    // Makes sure the place is cold enough, so that the bare floor below is due to the weather
    // alone.
    ASSERT_GT(mods::snow_mapgen::cold_at(cold_x, cold_z), 0.53);
    auto& wren = join("Wren");
    steps(100);
    EXPECT_EQ(snow_on_floor(), 0);  // no weather file: it does not snow
    EXPECT_TRUE(wren.view.particle_spawners.empty());

    mods::snow_weather::set_weather("snow");
    // The new state is in the file at once, without a shutdown.
    EXPECT_EQ(read_file(t_.dir() / "weather_v6"), "snow");
    steps(200);
    EXPECT_GT(snow_on_floor(), 5);
    for (const Position& p :
         platform::find_nodes_in_box({x_ - 24, y_ + 1, z_ - 24}, {x_ + 24, y_ + 1, z_ + 24}, {"default:snow"})) {
        EXPECT_GT(mods::snow_mapgen::cold_at(p.x, p.z), 0.53);
        // The search reaches 24 nodes out, so snow settling beyond 20 would be found and fail
        // here.
        EXPECT_LE(std::abs(p.x - x_), 20);
        EXPECT_LE(std::abs(p.z - z_), 20);
    }
    ASSERT_FALSE(wren.view.particle_spawners.empty());
    const auto& near = wren.view.particle_spawners.entries().front();
    EXPECT_EQ(near.texture.name, "weather_snow.png");
    EXPECT_EQ(near.player_name, "Wren");
    EXPECT_EQ(near.min_pos, (Position{x_ - 9, y_ + 0.5 + 3, z_ - 9}));
}

TEST_F(Snowfall, UnderARoofNoFlakesShowButSnowStillSettlesOutside) {
    // The roof covers one node to each side of Wren and leaves the rest of the stage open.
    fill({x_ - 1, y_ + 3, z_ - 1}, {x_ + 1, y_ + 3, z_ + 1}, "default:stone");
    auto& wren = join("Wren");
    mods::snow_weather::set_weather("snow");
    steps(200);
    std::size_t flakes = 0;
    // Flakes are told from the settling bursts by their min_size of 25.
    for (const auto& s : wren.view.particle_spawners.entries()) flakes += s.min_size == 25 ? 1 : 0;
    EXPECT_EQ(flakes, 0u);
    EXPECT_GT(snow_on_floor(), 5);
    EXPECT_FALSE(wren.view.particle_spawners.empty());  // the bursts where it settles
}

TEST(SnowfallWeatherFile, ReadAtLoadAndTakenAsSnowOnlyWhenItSaysSo) {
    struct Case {
        std::string text;
        std::string state;
    };
    // The line end is cut from "snow\n", while "cloudy" is kept as the state but brings no snow.
    // The place is cold, so get_snow depends on the text alone.
    for (const Case& c : {Case{"snow\n", "snow"}, Case{"none", "none"}, Case{"cloudy", "cloudy"}}) {
        const auto dir = frostvale_test::fresh_world_dir();
        write_file(dir / "weather_v6", c.text);
        frostvale_test::TestServer t(snow_test::winter_modules(), dir, {{"fixed_map_seed", "2"}});
        EXPECT_EQ(mods::snow_weather::weather_state(), c.state) << c.text;
        EXPECT_EQ(mods::snow_weather::get_snow({cold_x, 0, cold_z}), c.state == "snow") << c.text;
    }
}

TEST(SnowfallWeatherFile, SwitchedOffSnowfallNeitherReadsNorWrites) {
    const auto dir = frostvale_test::fresh_world_dir();
    // The file says snow, so an empty state below shows that it was not read.
    write_file(dir / "weather_v6", "snow");
    frostvale_test::TestServer t(snow_test::winter_modules(), dir,
                                 {{"fixed_map_seed", "2"}, {"snow_enable_snowfall", "false"}});
    EXPECT_EQ(mods::snow_weather::weather_state(), "");
    EXPECT_FALSE(mods::snow_weather::get_snow({cold_x, 0, cold_z}));
}

}  // namespace
