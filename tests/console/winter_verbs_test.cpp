// The winter verbs: the weather, and finding a snow biome.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/frostvale/console.hpp"
#include "engine/core/log.hpp"
#include "mods/snow/src/falling_snow.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

// Runs winter console commands against a real server with the winter modules loaded and checks the
// printed answers together with the weather state and its file in the world directory. Each test
// gets its own fixture, hence a new world, console and output buffer. Commands go through run,
// which empties the buffer, executes one line and returns what was printed without log noise. The
// derived fixture repeats the setup with one setting changed.
class WinterVerbs : public ::testing::Test {
protected:
    // The default argument lets the test framework build the fixture without arguments, while a
    // derived fixture can still pass extra settings.
    explicit WinterVerbs(snow_test::Settings more = {})
        : t_(snow_test::winter_modules(), frostvale_test::fresh_world_dir(), with_seed(more)) {
        t_.server().log().remove_sink(engine::Log::stderr_sink);
    }
    // Static because it is called while t_ is still being initialised. The fixed seed makes the
    // terrain repeatable, and the coldness expected further down holds only for this seed.
    static snow_test::Settings with_seed(snow_test::Settings s) {
        s.push_back({"fixed_map_seed", "2"});
        return s;
    }
    std::vector<std::string> run(const std::string& line) {
        out_.str("");
        console_.run_line(line);
        std::vector<std::string> lines;
        std::istringstream printed(out_.str());
        // Lines starting with "log " or "console: " are dropped, so tests can compare a command's
        // own answer exactly.
        for (std::string text; std::getline(printed, text);)
            if (!text.starts_with("log ") && !text.starts_with("console: ")) lines.push_back(text);
        return lines;
    }

    frostvale_test::TestServer t_;
    std::ostringstream out_;
    // Must stay below t_ and out_: members are initialised in declaration order and the console
    // takes both.
    console::Console console_{t_.server(), out_};
};

TEST_F(WinterVerbs, WeatherStartsAndStopsTheSnowfall) {
    EXPECT_EQ(run("weather snow"), (std::vector<std::string>{"ok: it snows"}));
    EXPECT_EQ(mods::snow_weather::weather_state(), "snow");
    EXPECT_EQ(snow_test::read_file(t_.dir() / "weather_v6"), "snow");
    EXPECT_EQ(run("weather rain"), (std::vector<std::string>{"error: expected: weather snow|none"}));
    EXPECT_EQ(run("weather none"), (std::vector<std::string>{"ok: it does not snow"}));
    EXPECT_EQ(mods::snow_weather::weather_state(), "none");
}

// Radius 0 leaves only the column asked for, so the answer repeats 136,-568. An unknown player
// name and a radius of 5000 are both errors, and leaving out the radius gives the usage text.
TEST_F(WinterVerbs, SnowbiomeFindsAColdColumnAndCountsItsChunk) {
    const auto lines = run("snowbiome 136 -568 0");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "snowbiome 136,-568 cold=0.771");
    EXPECT_TRUE(lines[1].starts_with("count default:snow=")) << lines[1];
    EXPECT_EQ(run("snowbiome 136 -568 0 Nobody").front().substr(0, 6), "error:");
    EXPECT_EQ(run("snowbiome 136 -568 5000").front().substr(0, 6), "error:");
    EXPECT_EQ(run("snowbiome 0 0"), (std::vector<std::string>{"error: expected: snowbiome X Z RADIUS [NAME]"}));
}

class WinterVerbsWithoutSnowfall : public WinterVerbs {
protected:
    WinterVerbsWithoutSnowfall() : WinterVerbs({{"snow_enable_snowfall", "false"}}) {}
};

// The refusal has to come before anything is stored, so the weather file must not exist
// afterwards.
TEST_F(WinterVerbsWithoutSnowfall, WeatherIsRefused) {
    EXPECT_EQ(run("weather snow"), (std::vector<std::string>{"error: snowfall is switched off in this world"}));
    EXPECT_FALSE(std::filesystem::exists(t_.dir() / "weather_v6"));
}

}  // namespace
