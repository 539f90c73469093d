// The console library on a live server: refused lines, the order of answers and events,
// stepping, and the inspection output forms.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/objects/player_record.hpp"
#include "platform/chat.hpp"
#include "platform/node_metadata.hpp"
#include "platform/screen.hpp"
#include "platform/inventory.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"
#include "tests/console/console_fixture.hpp"
#include "tests/support/file_size_limit.hpp"

namespace console_test {
namespace {

using Lines = std::vector<std::string>;

// What a refused line must leave as it was.
std::string world_fingerprint(engine::Server& server) {
    const engine::PlayerRecord& ann = *server.objects().player_by_name("ann");
    // Uptime is part of the text so that a refused step line is shown to have run no steps.
    std::string text = platform::read_node({0, 0, 0}).name + "|" + std::to_string(platform::time_of_day()) + "|" +
                       std::to_string(ann.position.x) + "," + std::to_string(ann.position.y) + "|" +
                       std::to_string(ann.wield_index) + "|" + std::to_string(server.uptime()) + "|";
    // Each stack of each list is written out with its count, so a give that handed over part of
    // its items before failing would show.
    for (const auto& priv : ann.privileges) text += priv + ",";
    for (const auto& [list, stacks] : ann.inventory)
        for (const auto& stack : stacks) text += list + ":" + stack.name + std::to_string(stack.count) + ",";
    return text;
}

class ConsoleLines : public ConsoleFixture {};

TEST_F(ConsoleLines, RefusedLinesAnswerOneErrorAndChangeNothing) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Each reason is a fragment that must occur in the answer. Some pairs pin down which check
    // comes first: ten unknown names in craftquery complain about the name a, and ten known ones
    // about the nine cells. Counts can be in range and still fail, as 65535 stones are a legal
    // count but do not fit in ann's inventory.
    const Case cases[] = {
        {"bogus", "unknown verb \"bogus\""},
        {"ann fly", "\"fly\" is not a player verb"},
        {"join", "expected: join NAME"},
        {"step", "expected: step SECONDS"},
        {"step -1", "SECONDS must be 0 to"},
        {"step 1x", "SECONDS must be a number"},
        {"step 1e9", "SECONDS must be 0 to"},
        {"time 2", "T must be 0 to 1"},
        {"setnode 0 0 x t:stone", "Z must be a whole number"},
        {"setnode 0 0.5 0 t:stone", "Y must be a whole number"},
        {"setnode 0 0 40000 t:stone", "out of range (-31000..31000)"},
        {"setnode 0 0 0 t:nothing", "no node is named t:nothing"},
        {"setnode 0 0 0 t:pebble", "no node is named t:pebble"},
        {"setnode 0 0 0 t:stone 256", "PARAM2 256 is out of range"},
        {"setnode 0 0 0 t:stone 1 2", "expected: setnode X Y Z NAME [PARAM2]"},
        {"setnode 0 500 0 t:stone", "the node at (0,500,0) is not loaded (emerge it first)"},
        {"give ann t:nothing 3", "no item is named t:nothing"},
        {"give ann t:stone 5 x", "is not an ItemString"},
        {"give ann t:stone 0", "the count 0 is out of range (1..65535)"},
        {"give ann t:stone x", "the count must be a whole number, not \"x\""},
        {"give ann t:stone 70000", "the count 70000 is out of range"},
        {"grant ann fly,nosuch", "no privilege is named nosuch"},
        {"give nobody t:stone", "player nobody is not known"},
        {"give ann t:stone 65535", "no room"},
        {"grant ann bad-name", "is not a privilege name"},
        {"revoke ann interact,", "is not a privilege name"},
        {"ann at 1 2", "expected: NAME at X Y Z"},
        {"ann at 1 2 nan", "Z must be a number"},
        {"ann at 1e300 5 5", "X 1e300 is outside the world (-31000..31000)"},
        {"ann at 2147483648 5 5", "X 2147483648 is outside the world"},
        {"ann look 0 -1e20 0", "Y -1e20 is outside the world"},
        {"ann place 0 0 0 up", "\"up\" is not a face"},
        {"ann use 0 0 0", "expected: NAME use X Y Z FACE or NAME use"},
        {"ann use 0 0", "expected: NAME use X Y Z FACE or NAME use"},
        {"light 0 0 0 0.5 1", "expected: light X Y Z [T]"},
        {"node 0 0", "expected: node X Y Z"},
        {"inv", "expected: inv NAME [LIST]"},
        {"ann keys up,fly", "is not a list of keys"},
        {"ann wield 9", "SLOT 9 is out of range (1..8)"},
        {"ann click 0", "OBJECT-ID 0 is out of range"},
        {"ann form a=\"open", "has no closing quote"},
        {"ann form novalue", "FIELD=VALUE"},
        {"ann move player:main:1", "expected: NAME move FROM TO [COUNT]"},
        {"ann move bad player:main:2", "\"bad\" is not a slot"},
        {"ann move player:main:1 player:main:2 0", "COUNT 0 is out of range"},
        {"ann grid a,b,c,d", "at most 3 cells"},
        {"ann grid a/b/c/d", "at most 3 rows"},
        {"ann grid a,,b", "written \"-\""},
        {"ann craft 0", "COUNT 0 is out of range"},
        {"ann say", "expected: NAME say TEXT"},
        {"bob say hi", "player bob is not online"},
        {"emerge 0 0 0 10000 10000 10000", "at most 8192 load at once"},
        {"find 0 0 0 1 1 1 t:nothing", "no node is named t:nothing"},
        {"find -1000 -1000 -1000 1000 1000 1000 t:stone", "are searched at once"},
        {"craftquery baking t:stone", "METHOD must be normal, cooking or fuel"},
        {"craftquery cooking t:stone,t:stone", "a cooking query takes one item"},
        {"craftquery normal a,b,c,d,e,f,g,h,i,j", "no item is named a"},
        {"craftquery normal t:stone,t:stone,t:stone,t:stone,t:stone,t:stone,t:stone,t:stone,t:stone,t:stone",
         "at most 9 cells"},
        {"def t:nothing", "no item is named t:nothing"},
        {"inv ann nolist", "player ann has no list nolist"},
        {"light 0 0 0 2", "T must be 0 to 1"},
        {"light 0 500 0", "the node at (0,500,0) is not loaded (emerge it first)"},
        {"objects 0 0 0 -1", "RADIUS must not be negative"},
        {"player", "expected: player NAME"},
        {"shutdown now", "expected: shutdown"},
    };
    // Taken once before the loop, so each line is compared with the untouched world and small
    // changes cannot add up unseen.
    const std::string before = world_fingerprint(server());
    for (const Case& c : cases) {
        const auto lines = run(c.line);
        // Exactly one line means that no event follows the refusal; stopping here also keeps
        // lines[0] from being read out of an empty list.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_TRUE(lines[0].starts_with("error: ")) << c.line;
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << c.line << " -> " << lines[0];
        EXPECT_EQ(last_outcome(), console::LineOutcome::refused) << c.line;
        EXPECT_EQ(world_fingerprint(server()), before) << c.line;
    }
}

// A silent line differs from an accepted one: it prints nothing at all, not even "ok". A lone
// carriage return counts as blank, and a comment may be indented.
TEST_F(ConsoleLines, BlankLinesAndCommentsAreNotAnswered) {
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented", "\r"}) {
        EXPECT_TRUE(run(line).empty()) << '"' << line << '"';
        EXPECT_EQ(last_outcome(), console::LineOutcome::silent);
    }
}

TEST_F(ConsoleLines, TheAnswerComesBeforeTheEventsTheLineCaused) {
    // Bob joins through the engine and not by a console line; with two players online, the one
    // message must appear once for each receiver, after the answer.
    ASSERT_TRUE(engine::actions::join(server(), "bob").ok);
    // The text goes as typed, trailing blanks included (a chat command's parameter keeps them).
    EXPECT_EQ(run("ann say  hello   there "),
              (Lines{"ok: ann said it", "chat ann: <ann> hello   there ", "chat bob: <ann> hello   there "}));

    platform::NodeDef loud;
    // The handler runs while the punch is being carried out, before its answer is printed. Its
    // three events therefore have to be held back and then printed after the answer in the order
    // they were raised, with log and console texts mixed as they came.
    loud.on_punch = [](const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle) {
        engine::active().log().write("action", "the bell rings");
        engine::active().log().console("[bell] dong");
        engine::active().log().write("error", "the bell cracked");
    };
    platform::define_node("t:bell", std::move(loud));
    platform::write_node({1, 1, 0}, {"t:bell", 0, 0});
    EXPECT_EQ(run("ann punch 1 1 0"), (Lines{"ok: ann punched t:bell at (1,1,0)", "log action: the bell rings",
                                             "console: [bell] dong", "log error: the bell cracked"}));
    // Outside a line, events are printed at once.
    out_.str("");
    server().log().write("action", "between lines");
    EXPECT_EQ(out_.str(), "log action: between lines\n");
}

TEST_F(ConsoleLines, EveryPrintedEventAndAnswerIsOneLine) {
    // Texts that could forge lines or carry terminal controls print escaped.
    EXPECT_EQ(run("ann say a\rb\x1b[2Jc\x07"), (Lines{"ok: ann said it", "chat ann: <ann> a\\rb\\033[2Jc\\007"}));
    // Each text has a newline followed by something that looks like a line of the console's own.
    // Printed raw, the second half would pass for a real answer or event.
    platform::NodeDef forger;
    forger.on_punch = [](const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle) {
        engine::active().log().write("action", "x\nok: forged \\ \"q\"");
        engine::active().log().console("y\nlog action: forged");
        platform::send_chat_to_all("z\nerror: forged");
    };
    platform::define_node("t:forger", std::move(forger));
    platform::write_node({1, 1, 0}, {"t:forger", 0, 0});
    // Event texts have newlines escaped and backslashes doubled, so a typed \n can be told from a
    // real newline. Quotes stay as they are here, unlike in the meta lines of an inspected node.
    EXPECT_EQ(run("ann punch 1 1 0"),
              (Lines{"ok: ann punched t:forger at (1,1,0)", "log action: x\\nok: forged \\\\ \"q\"",
                     "console: y\\nlog action: forged", "chat ann: z\\nerror: forged"}));
    // An argument echoed in a reason, and a stored name listed by an inspection.
    EXPECT_EQ(run(std::string("ann place 0 0 0 \x1b\0", 18)),
              (Lines{"error: \"\\033\\000\" is not a face (+x -x +y -y +z -z)"}));
    // Written straight into the slot, since give would refuse such a name. The inspection must
    // still print it as one line and not as a second list entry.
    ann().inventory["main"][0] = platform::StackValue{"t:stone\nlist main 2 t:forged", 1, 0, {}};
    EXPECT_EQ(run("inv ann main"), (Lines{"list main 1 t:stone\\nlist main 2 t:forged"}));
}

TEST_F(ConsoleLines, StepRunsWholeStepsOfTheStepLength) {
    struct Case {
        const char* line;
        double uptime;  // after the line, from 0
    };
    // Time is rounded up to whole steps of 0.1 s, so 0.05 runs one step. The cases share one
    // server and add up: 0, then 0.1, then 0.3 more to 0.4, then 1 more to 1.4.
    const Case cases[] = {{"step 0", 0}, {"step 0.05", 0.1}, {"step 0.3", 0.4}, {"step 1", 1.4}};
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), (Lines{"ok"})) << c.line;
        // Compared with a tolerance because repeated sums of 0.1 are not exact in binary.
        EXPECT_NEAR(server().uptime(), c.uptime, 1e-9) << c.line;
    }
}

TEST_F(ConsoleLines, OperatorVerbsChangeTheWorld) {
    EXPECT_EQ(run("setnode 2 0 0 t:stone 3"), (Lines{"ok"}));
    // The last number is PARAM2, as given on the line; the middle one, param1, stays 0.
    EXPECT_EQ(platform::read_node({2, 0, 0}), (platform::NodeRecord{"t:stone", 0, 3}));
    // The text after the name is an ItemString: count 5, wear 0, then quoted metadata. The
    // inventory line below prints the same ItemString back, escapes included.
    EXPECT_EQ(run("give ann t:stone 5 0 \"a \\\"note\\\"\""), (Lines{"ok"}));
    EXPECT_EQ(run("inv ann main"), (Lines{"list main 1 t:stone 5 0 \"a \\\"note\\\"\""}));
    // The answer lists what ann holds afterwards in sorted order, including interact and shout,
    // which she had before the grant.
    EXPECT_EQ(run("grant ann fly,fast"), (Lines{"ok: ann holds fast,fly,interact,shout"}));
    // Revoking a privilege that ann does not hold is passed over and not refused, whereas granting
    // an unknown name is an error.
    EXPECT_EQ(run("revoke ann fly,shout,unheld"), (Lines{"ok: ann holds fast,interact"}));
    EXPECT_EQ(run("time 0.75"), (Lines{"ok"}));
    EXPECT_DOUBLE_EQ(platform::time_of_day(), 0.75);
    // This area lies outside the one the fixture loaded, so the node has to be generated or loaded
    // by the line itself. What the generator puts there is left open; the name just must not be
    // ignore, which stands for a node that is not loaded.
    EXPECT_EQ(run("emerge 200 0 0 210 5 5"), (Lines{"ok"}));
    const Lines generated = run("node 200 0 0");
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0].find("ignore"), std::string::npos) << generated[0];
}

TEST_F(ConsoleLines, InspectionLinesKeepTheirForms) {
    platform::write_node({3, 0, 0}, {"t:stone", 0, 2});
    const platform::NodeMeta meta = platform::node_meta({3, 0, 0});
    // Holds a newline, quotes and backslashes, so the meta line has to escape each of them to stay
    // on one line.
    platform::set_text(meta, "text", "line one\nsays \"hi\" \\o/");
    // Four slots are made and one is filled: empty slots are not listed, and slot 3 keeps its own
    // number in the output.
    platform::set_list_size(platform::meta_inventory(meta), "main", 4);
    platform::set_slot(platform::meta_inventory(meta), "main", 3, "t:pebble 7");
    EXPECT_EQ(run("node 3 0 0"), (Lines{"node 3,0,0 t:stone 0 2", "meta text=line one\\nsays \\\"hi\\\" \\\\o/",
                                        "list main 3 t:pebble 7"}));

    const Lines moved = run("ann at 1.23456 2 -0.0004");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].starts_with("ok: ann is at ")) << moved[0];
    EXPECT_EQ(run("ann wield 3"), (Lines{"ok: ann wields slot 3"}));
    // The position is rounded as it is printed: 1.23456 becomes 1.235 and -0.0004 becomes 0.
    EXPECT_EQ(run("player ann"), (Lines{"player ann pos=1.235,2,0 hp=20 breath=11 wield=3"}));
    EXPECT_EQ(run("inv ann"), (Lines{"none"}));
    // The id is read from ann's handle because the server assigns it at run time. She stands about
    // 0.235 from the centre, inside the radius of 1.
    EXPECT_EQ(run("objects 1 2 0 1"), (Lines{"object " + std::to_string(ann().handle.id) + " player ann 1.235,2,0"}));
    EXPECT_EQ(run("objects 100 0 0 1"), (Lines{"none"}));
    EXPECT_EQ(run("find -5 -5 -5 5 5 5 t:stone"), (Lines{"count 1"}));
    EXPECT_EQ(run("find -5 -5 -5 5 5 5 group:stone"), (Lines{"count 1"}));
    // The fixture sets neither light_source nor walkable, so those two lines show the defaults of
    // a node definition. A craft item, below, has no such lines.
    EXPECT_EQ(run("def t:stone"),
              (Lines{"def t:stone node", "description=Test \\\"stone\\\"", "groups=cracky:3,stone:1", "drop=t:pebble 2",
                     "light_source=0", "walkable=true", "sounds="}));
    EXPECT_EQ(run("def t:pebble"), (Lines{"def t:pebble craft", "description=", "groups="}));
    // No recipe matches, which is an answer and not an error: "-" stands for the missing result.
    EXPECT_EQ(run("craftquery normal t:pebble"), (Lines{"result - time=0"}));
}

TEST_F(ConsoleLines, FormsShowUnderTheirNames) {
    platform::write_node({0, 0, 1}, {"t:stone", 0, 0});
    // A text under the key "form" in a node's metadata makes the place verb open that form instead
    // of building against the node.
    platform::set_text(platform::node_meta({0, 0, 1}), "form", "size[1,1]");
    EXPECT_EQ(run("ann place 0 0 1 +y"),
              (Lines{"ok: ann opened the form of t:stone at (0,0,1)", "form ann node@0,0,1"}));
    EXPECT_EQ(run("screen ann"), (Lines{"form node@0,0,1 size[1,1]", "invpage "}));
    // Closing counts as submitting: the node's form gets its fields and leaves the screen, and
    // just the inventory page stays listed.
    EXPECT_EQ(run("ann close"), (Lines{"ok: ann submitted the form of t:stone at (0,0,1)"}));
    EXPECT_EQ(run("screen ann"), (Lines{"invpage "}));
    EXPECT_EQ(run("ann inventory"), (Lines{"ok: ann opened the inventory", "form ann invpage"}));
    // The inventory page is submitted under an empty form name, and with no handler registered the
    // answer says that nobody took it.
    EXPECT_EQ(run("ann form quit=true"), (Lines{"ok: ann submitted the form \"\"; no handler took it"}));
}

TEST_F(ConsoleLines, TheOpenInventoryPageShowsOnceAndFollowsThePageTheGameSets) {
    platform::set_inventory_form(ann().handle, "size[1,1]");
    run("ann inventory");
    // The open page is listed by name alone, because its text already stands in the invpage line.
    EXPECT_EQ(run("screen ann"), (Lines{"form invpage", "invpage size[1,1]"}));
    // Setting the page while it is open has to replace the shown text as well; otherwise the next
    // submission would be built from the fields of the old page.
    platform::set_inventory_form(ann().handle, "size[2,2]");  // a page turned by a button on it
    EXPECT_EQ(run("screen ann"), (Lines{"form invpage", "invpage size[2,2]"}));
    EXPECT_EQ(ann().view.form->text, "size[2,2]") << "the next submission sends the new page's fields";
}

TEST_F(ConsoleLines, AFailedSaveIsAnErrorAndTheExitStatusSaysSo) {
    // Lives until the end of the test, so both the save line and the final save of run_console
    // meet the full disk.
    frostvale_test::NoRoomOnDisk full;
    const Lines saved = run("save");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], "error: the world could not be saved; the stored world is as it was");
    EXPECT_EQ(last_outcome(), console::LineOutcome::refused);
    // A line that succeeds by itself, so the status 1 below can come only from the save at the
    // end.
    std::istringstream rest("step 0\n");
    EXPECT_EQ(console::run_console(console_, rest, false), 1) << "the final save failed";
}

class ShortSteps : public ConsoleFixture {
protected:
    // With steps of 0.001 s a long time becomes a huge number of steps, which the limit on one
    // line has to catch.
    ShortSteps() : ConsoleFixture({{"dedicated_server_step", "0.001"}}) {}
};

TEST_F(ShortSteps, OneStepLineRunsAtMostAMillionSteps) {
    // 86400 s / 0.001 s = 86400000 steps, above the 1000000 allowed. The count is checked before
    // any step runs, so uptime stays 0; 0.01 s needs just ten steps and passes.
    EXPECT_EQ(run("step 86400"),
              (Lines{"error: SECONDS 86400 would run 86400000 steps; at most 1000000 run in one line"}));
    EXPECT_EQ(server().uptime(), 0);
    EXPECT_EQ(run("step 0.01"), (Lines{"ok"}));
}

TEST_F(ConsoleLines, ShutdownEndsTheConsole) {
    EXPECT_EQ(run("shutdown"), (Lines{"ok"}));
    EXPECT_EQ(last_outcome(), console::LineOutcome::ended);
    EXPECT_TRUE(server().is_shut_down());
    // A line after the shutdown is refused with a reason, even one that would merely read the
    // world.
    EXPECT_EQ(run("player ann"), (Lines{"error: the server has shut down"}));
}

}  // namespace
}  // namespace console_test
