/*
 * Follows the winter package's settings from their sources to the values in memory and back to
 * config.txt. A typical test prepares that file in a world directory, starts a TestServer on it,
 * and compares mods::snow().find(key), the form text or the saved file with what is expected.
 * Defaults come first, accepted file lines are laid over them, and engine settings with the snow_
 * prefix win over both. The menu then changes values while the server runs, and shutdown saves
 * them. mods::snow() takes no server argument, so a check speaks of the server started last.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/objects/objects.hpp"
#include "mods/snow/src/util.hpp"
#include "mods/snow/src/util_config.hpp"
#include "platform/screen.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

using platform::Value;
using snow_test::config_file;
using snow_test::read_file;
using snow_test::write_file;

// Matches whole lines only: the newline put in front lets the first line of the text match, and
// the one behind keeps "debug = 2" from matching "debug = 20". A last line without a newline at
// its end is not found.
bool has_line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The file written at start holds the default legacy = true although the value in memory is
// already false. Only the save at shutdown writes the value in memory, so the two reads differ in
// that line.
TEST(SnowSettings, FirstStartWritesTheDefaultsAndShutdownWritesWhatHolds) {
    frostvale_test::TestServer t(snow_test::winter_modules());
    const std::string first = read_file(config_file(t.dir()));
    EXPECT_TRUE(has_line(first, "# Whether you are running a legacy orvalis version (auto-detected)."));
    EXPECT_TRUE(has_line(first, "legacy = true"));
    EXPECT_TRUE(has_line(first, "min_height = 3"));
    EXPECT_TRUE(has_line(first, "smooth_biomes = true"));
    EXPECT_FALSE(mods::snow().on("legacy"));  // this platform has the map-generator-start hook

    t.server().shutdown();
    const std::string saved = read_file(config_file(t.dir()));
    EXPECT_TRUE(has_line(saved, "legacy = false"));
    // The save must leave no config.txt.new beside the finished file.
    EXPECT_FALSE(std::filesystem::exists(config_file(t.dir()).string() + ".new"));
}

// Each case gets its own world, so its line meets untouched defaults: debug false, sleds true,
// min_height 3. A refused line therefore shows as the default value.
TEST(SnowSettings, FileLinesOverlayOnlyInTheirFormAndType) {
    struct Case {
        std::string line;
        std::string key;
        Value expected;
    };
    // A line counts when the key starts it and exactly one space stands on each side of the equals
    // sign. The value ends at the next blank, so "min_height = 7 = 8" gives 7 and a carriage
    // return is dropped. It must also have the type of the default, which is why debug = 1 and
    // min_height = true change nothing. For a repeated key the last line holds: 4, then 6, gives
    // 6.
    const Case cases[] = {
        {"debug = true", "debug", true},
        {"debug=true", "debug", false},
        {"debug  = true", "debug", false},
        {"# debug = true", "debug", false},
        {"debug = 1", "debug", false},
        {"debug = yes", "debug", false},
        {"sleds = false trailing words", "sleds", false},
        {"min_height = 5 and more", "min_height", 5},
        {"min_height = 0x10", "min_height", 16},
        {"min_height = -2.5", "min_height", -2.5},
        {"min_height = tall", "min_height", 3},
        {"min_height = true", "min_height", 3},
        {"min_height = 4\nmin_height = 6", "min_height", 6},
        {"min_height = 5\r", "min_height", 5},
        {"min_height = 7 = 8", "min_height", 7},
        {"min_height = \t5", "min_height", 3},
        {" min_height = 5", "min_height", 3},
        {"min_height\t= 5", "min_height", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto dir = frostvale_test::fresh_world_dir();
        // The unknown key goes along with each case: it must neither become a setting nor come
        // back in the file saved at shutdown.
        write_file(config_file(dir), c.line + "\nunknown = 1\n");
        frostvale_test::TestServer t(snow_test::winter_modules(), dir);
        // Stops the test on a null pointer, since the next line dereferences the result.
        ASSERT_NE(mods::snow().find(c.key), nullptr);
        EXPECT_EQ(*mods::snow().find(c.key), c.expected);
        EXPECT_EQ(mods::snow().find("unknown"), nullptr);
        t.server().shutdown();
        EXPECT_EQ(read_file(config_file(dir)).find("unknown"), std::string::npos);
    }
}

// Text turns into a bool only for the exact words true and false, and into a number only if all of
// it reads as one, blanks around it aside. So 0x1F is 1 * 16 + 15 = 31 and 1e3 is 1000, while
// True, inf, 3m and a 0x without digits stay text.
TEST(SnowSettings, ValueConversion) {
    using mods::snow_util::convert_value;
    EXPECT_EQ(convert_value("true"), Value(true));
    EXPECT_EQ(convert_value("false"), Value(false));
    EXPECT_EQ(convert_value(" 2.5 "), Value(2.5));
    EXPECT_EQ(convert_value("0x1F"), Value(31));
    EXPECT_EQ(convert_value("1e3"), Value(1000));
    EXPECT_EQ(convert_value("True"), Value("True"));
    EXPECT_EQ(convert_value("0x"), Value("0x"));
    EXPECT_EQ(convert_value("inf"), Value("inf"));
    EXPECT_EQ(convert_value("3m"), Value("3m"));
    // Whole numbers print without a decimal point, the same shape in which the file and the form
    // show min_height.
    EXPECT_EQ(mods::snow_util::number_text(3), "3");
    EXPECT_EQ(mods::snow_util::number_text(-0.5), "-0.5");
}

// Engine settings are converted but not held to the type of the default, so debug becomes the
// number 2 and sleds the text "off". The file says legacy = true where the detected value is
// false, and this difference makes loading write the file again, engine values included.
TEST(SnowSettings, EngineSettingsWinWithoutATypeTestAndAStaleLegacyRewritesTheFile) {
    const auto dir = frostvale_test::fresh_world_dir();
    write_file(config_file(dir), "legacy = true\nmin_height = 9\n");
    frostvale_test::TestServer t(snow_test::winter_modules(), dir, {{"snow_debug", "2"}, {"snow_sleds", "off"}});
    EXPECT_EQ(*mods::snow().find("debug"), Value(2));
    EXPECT_EQ(*mods::snow().find("sleds"), Value("off"));
    EXPECT_EQ(*mods::snow().find("min_height"), Value(9));
    // Read before any shutdown, so these lines were written during loading.
    const std::string rewritten = read_file(config_file(dir));
    EXPECT_TRUE(has_line(rewritten, "legacy = false"));
    EXPECT_TRUE(has_line(rewritten, "debug = 2"));
    EXPECT_TRUE(has_line(rewritten, "min_height = 9"));
    // A number setting is shown as a field, and typed values cannot add form elements.
    const std::string form = mods::snow_util::get_form();
    // The control follows the type of the value held now, not of the default: debug is a checkbox
    // while it is false and a field once it is 2.
    EXPECT_NE(form.find("field[0.3,"), std::string::npos);
    EXPECT_NE(form.find(";snow:debug;debug;2]"), std::string::npos) << form;
}

// The engine's min_height of 7 is missing from the file, yet the file keeps its exact bytes: a
// value that differs is no reason to write at load as long as legacy agrees.
TEST(SnowSettings, AFileWithTheCurrentLegacyIsNotRewrittenAtLoad) {
    const auto dir = frostvale_test::fresh_world_dir();
    write_file(config_file(dir), "legacy = false\ndebug = true\n");
    frostvale_test::TestServer t(snow_test::winter_modules(), dir, {{"snow_min_height", "7"}});
    EXPECT_EQ(read_file(config_file(dir)), "legacy = false\ndebug = true\n");
}

TEST(SnowSettings, AnUnreadableFileIsReportedAndLeftAsItWas) {
    const auto dir = frostvale_test::fresh_world_dir();
    // A directory in the place of config.txt cannot be read as a file, and the entry inside keeps
    // a plain remove from clearing it away.
    std::filesystem::create_directories(config_file(dir) / "inside");
    frostvale_test::TestServer t(snow_test::winter_modules(), dir);
    EXPECT_TRUE(t.server().log().contains("error", "config.txt"));
    EXPECT_EQ(*mods::snow().find("min_height"), Value(3));
    t.server().shutdown();
    EXPECT_TRUE(std::filesystem::is_directory(config_file(dir) / "inside"));
}

// The eight checkboxes go down in steps of 0.5, from 0 to 3.5, and the one number follows as a
// field at 5. A new or moved setting changes this text.
TEST(SnowSettings, DefaultFormText) {
    frostvale_test::TestServer t(snow_test::winter_modules());
    EXPECT_EQ(mods::snow_util::get_form(),
              "size[4,6;]\nlabel[0,-0.3;Settings:]"
              "checkbox[0,0;snow:legacy;legacy;false]checkbox[0,0.5;snow:sleds;sleds;true]"
              "checkbox[0,1;snow:enable_snowfall;enable_snowfall;true]"
              "checkbox[0,1.5;snow:lighter_snowfall;lighter_snowfall;false]checkbox[0,2;snow:debug;debug;false]"
              "checkbox[0,2.5;snow:smooth_biomes;smooth_biomes;true]"
              "checkbox[0,3;snow:christmas_content;christmas_content;true]"
              "checkbox[0,3.5;snow:smooth_snow;smooth_snow;true]field[0.3,5;2,1;snow:min_height;min_height;3]");
}

// The value tries to close its own field and add a button. It comes in as an engine setting
// because those may put text into a bool setting.
TEST(SnowSettings, TextValuesAreEscapedInTheForm) {
    frostvale_test::TestServer t(snow_test::winter_modules(), frostvale_test::fresh_world_dir(),
                                 {{"snow_debug", "x];button[0,0;1,1;b;B]"}});
    const std::string form = mods::snow_util::get_form();
    EXPECT_EQ(form.find("x];"), std::string::npos) << form;
    EXPECT_NE(form.find(platform::escape_form_text("x];button[0,0;1,1;b;B]")), std::string::npos) << form;
}

// Wren holds the server privilege and Wyn does not, so the same action can be tried from both
// sides.
class SnowMenu : public ::testing::Test {
protected:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    SnowMenu() : t_(snow_test::winter_modules(), dir_) {
        for (const char* name : {"Wren", "Wyn"}) EXPECT_TRUE(engine::actions::join(t_.server(), name).ok);
        player("Wren").privileges.insert("server");
    }
    engine::PlayerRecord& player(const char* name) { return *t_.server().objects().player_by_name(name); }
    // Puts the menu on the player's screen directly, so a player whom /snow refuses can still send
    // fields. The result says that the action went through, not that a setting changed: Wyn's
    // submit returns true and alters nothing.
    bool submit(const char* name, platform::FormFields fields) {
        engine::OpenForm menu;
        menu.name = "snow:menu";
        menu.text = mods::snow_util::get_form();
        player(name).view.form = menu;
        return engine::actions::submit_form(t_.server(), name, fields).ok;
    }

    // Declared before t_ because members are built in this order and t_ is given dir_.
    std::filesystem::path dir_ = frostvale_test::fresh_world_dir();
    frostvale_test::TestServer t_;
};

TEST_F(SnowMenu, OnlyAHolderOfServerOpensAndChangesTheSettings) {
    engine::actions::chat(t_.server(), "Wyn", "/snow");
    EXPECT_FALSE(player("Wyn").view.form.has_value());
    engine::actions::chat(t_.server(), "Wren", "/snow");
    ASSERT_TRUE(player("Wren").view.form.has_value());
    EXPECT_EQ(player("Wren").view.form->name, "snow:menu");
    EXPECT_TRUE(player("Wren").view.form->text.starts_with("size[4,6;]\n"));

    // Both values would be valid, so only the missing privilege can have kept them out, even with
    // the form open.
    EXPECT_TRUE(submit("Wyn", {{"snow:min_height", "8"}, {"snow:debug", "true"}}));
    EXPECT_EQ(*mods::snow().find("min_height"), Value(3));
    EXPECT_EQ(*mods::snow().find("debug"), Value(false));

    // Fields are judged one by one: "tall" is no number and "maybe" no bool, so those settings
    // stay, while debug from the same submit is taken.
    EXPECT_TRUE(submit("Wren", {{"snow:min_height", "tall"}, {"snow:sleds", "maybe"}, {"snow:debug", "true"}}));
    EXPECT_EQ(*mods::snow().find("min_height"), Value(3));
    EXPECT_EQ(*mods::snow().find("sleds"), Value(true));
    EXPECT_EQ(*mods::snow().find("debug"), Value(true));
    EXPECT_TRUE(submit("Wren", {{"snow:min_height", "8"}, {"snow:christmas_content", "false"}}));
    EXPECT_EQ(*mods::snow().find("min_height"), Value(8));

    t_.server().shutdown();
    t_.restart(snow_test::winter_modules());
    EXPECT_EQ(*mods::snow().find("min_height"), Value(8));
    EXPECT_EQ(*mods::snow().find("debug"), Value(true));
    EXPECT_EQ(*mods::snow().find("christmas_content"), Value(false));
}

// debug starts as text here, so a type test would let any text pass and only its content can be
// refused. Saved as it stands, "yes\nsleds = false" would load as two lines and switch the sleds
// off, and "two words" would come back as "two".
TEST(SnowSettings, AMenuTextWithLineBreaksOrBlanksChangesNoOtherSetting) {
    frostvale_test::TestServer t(snow_test::winter_modules(), frostvale_test::fresh_world_dir(),
                                 {{"snow_debug", "word"}});
    ASSERT_TRUE(engine::actions::join(t.server(), "Wren").ok);
    auto& wren = *t.server().objects().player_by_name("Wren");
    wren.privileges.insert("server");
    for (const char* text : {"yes\nsleds = false", "two words"}) {
        wren.view.form =
            engine::OpenForm{.name = "snow:menu", .text = mods::snow_util::get_form(), .node_pos = {}, .typed = {}};
        EXPECT_TRUE(engine::actions::submit_form(t.server(), "Wren", {{"snow:debug", text}}).ok);
        EXPECT_EQ(*mods::snow().find("debug"), Value("word")) << text;
    }
    EXPECT_NE(wren.view.chat.back().text.find("debug keeps its value"), std::string::npos);

    t.server().shutdown();
    const std::string saved = read_file(config_file(t.dir()));
    // sleds was true throughout, so this line could come only from the menu text.
    EXPECT_FALSE(has_line(saved, "sleds = false")) << saved;
    EXPECT_TRUE(has_line(saved, "debug = word")) << saved;
}

}  // namespace
