/*
 * Runs a test server, mostly over a fresh world directory, and checks what the platform calls
 * report about it: settings, directories, log lines and random numbers. Settings come from
 * frostvale.conf in the world directory and from overrides handed to the server, and the override
 * wins where both name a key. Unusable lines do not stop the start; they land in the log, where
 * the tests look for the file's line number. The platform calls take no server argument, so the
 * tests make them while their TestServer is alive.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings.hpp"
#include "platform/settings.hpp"
#include "tests/support/test_server.hpp"

namespace {

// Binary mode keeps bytes as given, such as a carriage return or a nul. The stream is a temporary
// that closes at the end of its statement, so the file is complete before a server reads it.
std::filesystem::path world_with_conf(const std::string& text) {
    auto dir = frostvale_test::fresh_world_dir();
    std::ofstream(dir / "frostvale.conf", std::ios::binary) << text;
    return dir;
}

}  // namespace

TEST(Settings, ReadsWorldFileThenOverrides) {
    const auto dir = world_with_conf(
        "# a comment\n"
        "\n"
        "creative_mode = true\r\n"
        "  zov_hud=  off  \n"
        "color = #ff0000 # kept whole\n"
        "empty =\n"
        "no equals sign here\n"
        " = no key\n"
        "two words = 1\n"
        "replaced = first\n"
        "replaced = second\n"
        "overridden = from file\n");
    frostvale_test::TestServer t({}, dir, {{"overridden", "from --set"}, {"only_set", "7"}, {"", "x"}});

    struct Case {
        std::string key;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"creative_mode", "true"},
        {"zov_hud", "off"},
        {"color", "#ff0000 # kept whole"},
        {"empty", ""},
        {"replaced", "second"},
        {"overridden", "from --set"},
        {"only_set", "7"},
        {"# a comment", std::nullopt},
        {"no equals sign here", std::nullopt},
        {"two words", std::nullopt},
        {"two", std::nullopt},
        {"absent", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::read_setting(c.key), c.text) << c.key;

    const auto& log = t.server().log();
    EXPECT_TRUE(log.contains("error", "frostvale.conf:7:"));
    EXPECT_TRUE(log.contains("error", "frostvale.conf:8:"));
    EXPECT_TRUE(log.contains("error", "frostvale.conf:9:"));
    EXPECT_TRUE(log.contains("error", "--set =x"));
    EXPECT_FALSE(log.contains("error", "frostvale.conf:10:"));
}

TEST(Settings, AByteOrderMarkIsSkippedAndControlBytesInKeysRefused) {
    // The length 53 is given because the text holds a nul, where a plain literal would end; it has
    // to change with the text. The literal is split after the mark, or the f of "first" would be
    // read as part of the last hex escape.
    const auto dir =
        world_with_conf(std::string("\xEF\xBB\xBF"
                                    "first = 1\nke\0y = 2\nkey = 3\nmovement_gravity = nan\n",
                                    53));
    frostvale_test::TestServer t({}, dir);
    EXPECT_EQ(platform::read_setting("first"), "1");
    EXPECT_EQ(platform::read_setting("key"), "3");
    EXPECT_EQ(platform::read_setting(std::string("ke\0y", 4)), std::nullopt);
    const auto& log = t.server().log();
    EXPECT_TRUE(log.contains("error", "frostvale.conf:2: a control character inside the key"));
    EXPECT_TRUE(log.contains("error", "setting movement_gravity = \"nan\" is not usable"));
}

TEST(Settings, BooleansReadThroughYesText) {
    frostvale_test::TestServer t(
        {}, frostvale_test::fresh_world_dir(),
        {{"a", "TRUE"}, {"b", "Yes"}, {"c", "on"}, {"d", "1"}, {"e", "no"}, {"f", "2"}, {"g", "enabled"}, {"h", ""}});
    struct Case {
        std::string key;
        std::optional<bool> value;
    };
    // Three outcomes: a yes word in either case gives true, other text such as "2" or "enabled"
    // gives false, and an unset or empty setting gives no value.
    const Case cases[] = {{"a", true},  {"b", true},         {"c", true},
                          {"d", true},  {"e", false},        {"f", false},
                          {"g", false}, {"h", std::nullopt}, {"unset", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(platform::read_setting_bool(c.key), c.value) << c.key;

    t.server().settings().set("unset", "on");
    EXPECT_EQ(platform::read_setting_bool("unset"), true);
    EXPECT_FALSE(platform::text_is_yes(" yes"));
}

TEST(Settings, WorldAndModuleDirectories) {
    engine::ModuleEntry snow{"snow", "/somewhere/mods/snow", {}};
    frostvale_test::TestServer t({snow});
    EXPECT_EQ(platform::world_dir(), t.dir());
    EXPECT_EQ(platform::module_dir("snow"), std::filesystem::path("/somewhere/mods/snow"));
    EXPECT_EQ(platform::module_dir("zov"), std::nullopt);
}

TEST(Log, KeepsLinesAndFeedsSinks) {
    frostvale_test::TestServer t;
    auto& log = t.server().log();
    log.remove_sink(engine::Log::stderr_sink);
    std::vector<std::string> seen;
    const auto id = log.add_sink([&](std::string_view level, std::string_view text) {
        seen.push_back(std::string(level) + ": " + std::string(text));
        if (text == "echo") log.write("action", "from a sink");  // delivered after the current line
    });

    platform::write_log("action", "A sapling grows into a tree at (1,2,3)");
    platform::console_line("echo");
    // The sink refers to seen, which is destroyed before t because it is declared after it, so the
    // sink has to go before the test ends.
    log.remove_sink(id);
    platform::write_log("error", "unheard");

    // The line written from inside the sink comes after the one being delivered, and "unheard" is
    // missing because the sink was gone by then.
    EXPECT_EQ(seen, (std::vector<std::string>{"action: A sapling grows into a tree at (1,2,3)", "console: echo",
                                              "action: from a sink"}));
    EXPECT_TRUE(log.contains("error", "unheard"));
    EXPECT_TRUE(log.contains("console", "echo"));
}

TEST(RandomSource, StaysWithinBothEnds) {
    frostvale_test::TestServer t;
    bool saw_min = false, saw_max = false;
    for (int i = 0; i < 2000; ++i) {
        // Both ends are included, so five values are possible and 2000 draws should show -2 and 2.
        const int n = platform::random_int(-2, 2);
        ASSERT_GE(n, -2);
        ASSERT_LE(n, 2);
        saw_min |= n == -2;
        saw_max |= n == 2;
        const double f = platform::random_fraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LE(f, 1.0);
    }
    EXPECT_TRUE(saw_min && saw_max);
    EXPECT_EQ(platform::random_int(5, 5), 5);
}
