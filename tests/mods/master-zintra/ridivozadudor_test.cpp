/*
 * Drives a programmable controller through its node form and through the sandbox alone, and checks
 * what each run leaves behind. In the first path a test places the controller at the origin,
 * submits code through the form handler, and reads the result from the node's name, its metadata,
 * the action queue and the log. The run happens inside the submit call, while effects on
 * neighbours go through the queue and need steps. In the second path a test fills a RunInput and
 * calls run_program directly, with no node and with limits of its own. The last test shares the
 * programs' time per step between plain callbacks and a controller.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "mods/master-zintra/duvidiz_ridivozadudor/ridivozadudor.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox.hpp"
#include "mods/master-zintra/program_runs.hpp"
#include "mods/master-zintra/run_clock.hpp"
#include "platform/settings.hpp"
#include "tests/mods/master-zintra/controls_fixture.hpp"

namespace {

using namespace controls_test;
namespace lc = mods::ridivozadudor;
using platform::Value;
using zintra::ports::PortStates;

std::vector<engine::ModuleEntry> modules() {
    auto list = control_modules();
    list.push_back({"duvidiz_ridivozadudor", {}, mods::load_duvidiz_ridivozadudor});
    return list;
}

// Keeps the controller at one fixed origin, so a lamp or source next to it stands on a known port:
// x = -1 is A, z = 1 is B, x = 1 is C. The helpers read state back from the world at each call, so
// they show what was stored and not what a run returned.
class Controller : public Controls {
protected:
    Controller() : Controls(modules()) {}

    // A controller at the origin, placed and settled.
    void place_controller() {
        place(origin, std::string(lc::node_prefix) + "0000");
        // Placing queues a change for the new node. These steps run it while there is no program,
        // so it cannot add an event or a heat count to what a test measures later.
        step(2);
    }
    void program(const std::string& code) {
        // The name at the origin changes with the port states and with burning, so the definition
        // has to be looked up afresh for each submit.
        const auto& submit = platform::lookup_node_def(name_at(origin))->on_form_submit;
        submit(origin, "", {{"code", code}, {"program", ""}}, {});
    }
    // Memory that is missing or cannot be decoded comes back as an empty Value, so a test then
    // fails on its expectation instead of on the access.
    Value mem() { return platform::deserialize_value(meta(origin, "lc_memory")).value_or(Value()); }
    // The error the form shows, as its label's text.
    std::string form_error() {
        const std::string form = meta(origin, "form");
        // The search runs from the end because the program's own text is also part of what the
        // form shows. The opening is 12 characters long, and the 13 takes off those and the
        // closing bracket, so the label must be the last element: a form ending in "label[0.1,5;]"
        // gives an empty string.
        const auto at = form.rfind("label[0.1,5;");
        return form.substr(at + 12, form.size() - at - 13);
    }
    // Counts over the whole queue, not just the origin, so actions of neighbouring nodes with the
    // same function would be counted too.
    int pending(zintra::QueueFunction func) {
        int n = 0;
        for (const auto& a : zintra::zintra().queue.actions()) n += a.func == func;
        return n;
    }
    const Position origin{0, 0, 0};
};

TEST_F(Controller, AProgramDrivesPortsAndCountsInMemory) {
    place({-1, 0, 0}, "test:lamp_off");  // port A
    place_controller();
    program("port.a = true\nmem.n = (mem.n or 0) + 1\nmem.heat = heat");
    EXPECT_EQ(form_error(), "");
    EXPECT_EQ(name_at(origin), lc::node_name({true, false, false, false}));
    EXPECT_EQ(mem().get("n").as_number(), 1);
    EXPECT_EQ(mem().get("heat").as_number(), 1);  // a cold controller's first run sees 1
    // The controller's own node changed during the run, but the lamp learns of it through the
    // queue and follows after the steps.
    step(2);
    EXPECT_EQ(name_at({-1, 0, 0}), "test:lamp_on");
    // There is no "or 0" here on purpose: if programming cleared the memory, adding to nil would
    // fail the run and the count of 2 would not come out.
    program("port.a = false mem.n = mem.n + 1");
    EXPECT_EQ(mem().get("n").as_number(), 2);  // programming keeps the memory
    step(2);
    EXPECT_EQ(name_at(origin), lc::node_name({}));
    EXPECT_EQ(name_at({-1, 0, 0}), "test:lamp_off");
}

TEST_F(Controller, OnlyChangesInsideTheGivenMemoryAreKept) {
    place_controller();
    // A function is dropped both as a value and as a key, and so is the table's reference to
    // itself, while the nested plain table stays.
    program("mem.x = 1 mem.f = print mem[print] = 2 mem.loop = mem mem.t = {1, {2}}");
    Value expected = Value::table();
    expected.set("x", 1);
    Value t = Value::table();
    t.push(1);
    Value inner = Value::table();
    inner.push(2);
    t.push(inner);
    expected.set("t", t);
    EXPECT_EQ(mem(), expected) << meta(origin, "lc_memory");
    // This binds the name mem to a new table and leaves the one that was handed in untouched, so
    // the earlier content is what gets stored again.
    program("mem = {y = 2}");
    EXPECT_EQ(mem(), expected);
}

TEST_F(Controller, EventsNameTheirPortsAndInterruptsComeBack) {
    place({0, 0, 1}, "test:source_off");  // port B
    place_controller();
    // Each run appends its event type, then the pin's name, then the interrupt's id, then a space.
    // Programming gives "program ", the source on port B gives "onB ", and the interrupt gives
    // "interruptblink ".
    program(
        "mem.events = (mem.events or '') .. event.type .. (event.pin and (event.pin.name or '') or '') .. "
        "(event.iid or '') .. ' '\n"
        "if event.type == 'on' then interrupt(0.3, 'blink') end\n"
        "if event.type == 'interrupt' then port.c = not pin.c end");
    switch_source({0, 0, 1}, true);
    step(2);
    EXPECT_EQ(mem().get("events").as_text(), "program onB ");
    // The 0.3 seconds run out during these steps. Nothing feeds port C, so pin.c is false and the
    // program's "not" turns the port on.
    step(4);
    EXPECT_EQ(mem().get("events").as_text(), "program onB interruptblink ");
    EXPECT_EQ(name_at(origin), lc::node_name({false, false, true, false}));
}

TEST_F(Controller, AJustPlacedControllerSeesAllItsInputRules) {
    place(origin, std::string(lc::node_prefix) + "0000");
    // It has no program yet: give it one that records the event before the place service's change runs.
    platform::set_text(platform::node_meta(origin), "code", "mem.n = #event.pin mem.first = event.pin[1].name");
    step(2);
    EXPECT_EQ(mem().get("n").as_number(), 4);
    // The check covers the length of the name and not its letter, so it does not depend on the
    // order of the input rules.
    EXPECT_EQ(mem().get("first").as_text().size(), 1u);
}

TEST_F(Controller, InterruptsReplaceByIdOnlyAndSurviveAFailedRun) {
    place_controller();
    program("interrupt(5, 7) interrupt(5, 7) interrupt(5) interrupt(5) interrupt(0/0, 1) interrupt(math.huge, 2)");
    // Three remain of six calls: the two with id 7 count once, the two without an id count
    // separately, and the delays that are not a number or infinite queue nothing.
    EXPECT_EQ(pending(zintra::QueueFunction::lc_interrupt), 3);
    program("interrupt(1, 8) nosuch()");
    EXPECT_NE(form_error().find("attempt to call global 'nosuch'"), std::string::npos) << form_error();
    // The interrupt asked for before the failing call is queued all the same, and the three from
    // the earlier program still stand in the queue: 3 + 1 = 4.
    EXPECT_EQ(pending(zintra::QueueFunction::lc_interrupt), 4);
    // An id shaped like a rule does not replace the node's signal actions.
    zintra::Rule port_a;
    port_a.x = -1;
    zintra::zintra().queue.add_action(origin, zintra::QueueFunction::change, {}, 10, zintra::rule_to_value(port_a), 1);
    program("interrupt(5, {x = -1, y = 0, z = 0})");
    EXPECT_EQ(pending(zintra::QueueFunction::change), 1);
}

TEST_F(Controller, ReprogrammingDropsPendingInterrupts) {
    place_controller();
    program("if event.type == 'interrupt' then port.d = true end if event.type == 'program' then interrupt(0.2) end");
    program("mem.p = 1");
    step(5);
    EXPECT_EQ(name_at(origin), lc::node_name({}));
}

TEST_F(Controller, FailedRunsAnswerInTheFormAndKeepPortsAndMemory) {
    struct Case {
        std::string code;
        std::string error;
    };
    // Every program tries to set mem.x to 2, and some also set port A, so a run that stored part
    // of its work would show. The keyword ban looks at plain text: "string.format" is refused for
    // the "for" in "format", and a word inside a Lua comment counts as well.
    const Case cases[] = {
        {"mem.x = 2 port.a = true port = 5", "The ports you set are invalid"},
        {"mem.x = 2 s = string.format('%d', 1)", "Prohibited command: for"},
        {"mem.x = 2 -- while for", "Prohibited command: while"},
        {"\x1bmem.x = 2", "You Hacker You! Don't use binary code!"},
        {"mem.x = 2 port.a = true x = = 1", "code:1: unexpected symbol near '='"},
        {"mem.x = 2 mem.big = string.rep('x', 40000) .. string.rep('y', 40000)", "The memory is too large to keep"},
    };
    place_controller();
    // This value is the baseline for all the cases. None of them may write memory, so it still has
    // to be 1 after the last one.
    program("mem.x = 1");
    for (const auto& c : cases) {
        program(c.code);
        EXPECT_EQ(form_error(), c.error) << c.code;
        EXPECT_EQ(mem().get("x").as_number(), 1) << c.code;
        EXPECT_EQ(name_at(origin), lc::node_name({})) << c.code;
        EXPECT_TRUE(server().log().contains("console", c.error)) << c.code;
    }
}

// Differs from a failed run, which answers in the form: here the stored code, the form and the id
// all stay as they were, and the log alone tells of the refusal.
TEST_F(Controller, AnOverlongProgramIsRefusedAndNothingOfItIsKept) {
    place({-1, 0, 0}, "test:lamp_off");  // port A
    place_controller();
    program("port.a = true mem.x = 1");
    step(2);
    const std::string code = meta(origin, "code");
    const std::string form = meta(origin, "form");
    const std::string id = meta(origin, "luac_id");
    // The filler by itself is as long as the limit, so the 27 characters before it push the
    // program over. The filler is a Lua comment, which leaves the length as the reason for the
    // refusal.
    program("port.a = false mem.x = 2 --" + std::string(lc::Limits{}.code, 'x'));
    EXPECT_TRUE(server().log().contains("console", "The program is too long"));
    EXPECT_EQ(meta(origin, "code"), code);
    EXPECT_EQ(meta(origin, "form"), form);
    EXPECT_EQ(meta(origin, "luac_id"), id);
    EXPECT_EQ(mem().get("x").as_number(), 1);
    // A port change queued by the refused program would have reached the lamp after these steps.
    step(2);
    EXPECT_EQ(name_at(origin), lc::node_name({true, false, false, false}));
    EXPECT_EQ(name_at({-1, 0, 0}), "test:lamp_on");
}

TEST_F(Controller, OverheatingBurnsItAndProgrammingRevivesIt) {
    place({1, 0, 0}, "test:lamp_off");  // port C
    place_controller();
    program("port.c = true");
    step(2);
    ASSERT_EQ(name_at({1, 0, 0}), "test:lamp_on");
    // With the run from programming this makes 20 runs. No step comes between the calls, so no
    // heat can cool away while the loop counts up.
    for (int i = 0; i < 19; ++i) lc::lc_update(origin, Value::table());
    EXPECT_EQ(name_at(origin), lc::burnt_name);
    // Burning also switches the ports off, and the lamp hears of that through the queue.
    step(5);
    EXPECT_EQ(name_at({1, 0, 0}), "test:lamp_off");
    program("mem.alive = heat");
    EXPECT_EQ(name_at(origin), lc::node_name({}));
    // Heat reads 1, as on a fresh controller, so programming a burnt one starts the count again.
    EXPECT_EQ(mem().get("alive").as_number(), 1);
}

// Hostile programs, run in the sandbox without the keyword ban in front of it.
TEST_F(Controller, HostileProgramsEndWithTheirErrorAndTheServerGoesOn) {
    struct Case {
        std::string code;
        std::string error;
    };
    // The limit that stops a run depends on how it grows. A tail call, "return f()", reuses its
    // stack frame and so runs out of steps, while "return 1 + f()" keeps a frame for every call
    // and runs out of memory first. Repeating twice by 2e5 asks for 4e10 characters, which is
    // refused before the string is built.
    const Case cases[] = {
        {"while true do end", "The program took too many steps"},
        {"local function f() return f() end f()", "The program took too many steps"},
        {"local function f() return 1 + f() end f()", "not enough memory"},
        {"local s = 'x' while true do s = s .. s end", "not enough memory"},
        {"local t = {} for i = 1, 1e9 do t[i] = i end", "not enough memory"},
        {"x = string.rep('x', 1e9)", "string.rep: the result would be too long"},
        {"x = ('x'):rep(2e5):rep(2e5)", "string.rep: the result would be too long"},
        {"string.find(string.rep('a', 3000), '.-.-.-.-.-.-.-.-b')", "The pattern is too complex"},
        {"string.match(string.rep('a', 3000), '(.-)(.-)(.-)(.-)(.-)$x')", "The pattern is too complex"},
        {"string.gsub(string.rep('a', 1e5), 'a', 'b')", "The string is too long for a pattern"},
        {"string.find('x', string.rep('(', 40))", "too many captures"},
        {"string.find('x', '[a')", "malformed pattern (missing ']')"},
        {"os.exit(1)", "attempt to index global 'os' (a nil value)"},
        {"io.open('/etc/passwd')", "attempt to index global 'io' (a nil value)"},
        {"load('x = 1')()", "attempt to call global 'load' (a nil value)"},
        {"loadstring('x = 1')()", "attempt to call global 'loadstring' (a nil value)"},
        {"dofile('/etc/passwd')", "attempt to call global 'dofile' (a nil value)"},
        {"require('os')", "attempt to call global 'require' (a nil value)"},
        {"getmetatable('').__index.dump(print)", "attempt to call global 'getmetatable' (a nil value)"},
        {"setmetatable({}, {})", "attempt to call global 'setmetatable' (a nil value)"},
        {"rawget(_G, 'os')", "attempt to call global 'rawget' (a nil value)"},
        {"pcall(print)", "attempt to call global 'pcall' (a nil value)"},
        {"debug.getinfo(1)", "attempt to index global 'debug' (a nil value)"},
        {"string.dump(print)", "attempt to call field 'dump' (a nil value)"},
        {"('x').dump(print)", "attempt to call field 'dump' (a nil value)"},
        {"_G.os.exit()", "attempt to index global '_G' (a nil value)"},
        {"getfenv(0).os.exit()", "attempt to call global 'getfenv' (a nil value)"},
        {"coroutine.create(print)", "attempt to index global 'coroutine' (a nil value)"},
        {"\x1bLuaQ", "You Hacker You! Don't use binary code!"},
        {"for i = 1, 100 do interrupt(1, i) end", "Too many interrupts in one run (at most 64)"},
    };
    lc::Limits limits;
    limits.seconds = 30;  // the budgets, not the clock, stop these runs
    for (const auto& c : cases) {
        lc::RunInput in;
        in.code = c.code;
        in.mem = Value::table();
        in.event = Value::table();
        const auto out = lc::run_program(in, limits);
        ASSERT_TRUE(out.error.has_value()) << c.code;
        // Looks for the text anywhere in the message, because errors raised by Lua code carry a
        // position such as "code:1:" in front.
        EXPECT_NE(out.error->find(c.error), std::string::npos) << c.code << " -> " << *out.error;
    }
    // Now the other way round: the instruction budget is set far out of reach, so the clock has to
    // end the loop.
    limits.seconds = 0.01;
    limits.instructions = 1L << 50;
    lc::RunInput in;
    in.code = "while true do end";
    EXPECT_EQ(lc::run_program(in, limits).error, "The program ran too long");
    // An ordinary controller must still work in the same process after all those aborted runs.
    place_controller();
    program("port.b = true");
    EXPECT_EQ(name_at(origin), lc::node_name({false, true, false, false}));
}

TEST_F(Controller, TheEnvironmentHoldsExactlyTheListedNames) {
    lc::RunInput in;
    in.code =
        "local names = {} for k in pairs(_ENV or {}) do end "
        "mem.globals = (print and 'p' or '') .. (tostring and 't' or '') .. (tonumber and 'n' or '') .. "
        "(string.sub and 's' or '') .. (math.floor and 'm' or '') .. (table.insert and 'i' or '') .. "
        "tostring(pairs) .. tostring(next) .. tostring(type) .. tostring(unpack) .. tostring(error) .. "
        "tostring(math.randomseed) .. tostring(table.concat) .. tostring(select) "
        "mem.method = ('abc'):sub(2, 2) .. ('a,b'):gsub(',', ';') "
        "mem.heat = heat .. '/' .. heat_max";
    // Cuts away everything before the first assignment, so the loop over pairs is not part of the
    // program that runs. It would fail there, since pairs is nil in this environment.
    in.code.replace(0, in.code.find("mem.globals"), "");
    in.mem = Value::table();
    in.event = Value::table();
    in.heat = 3;
    in.heat_max = 20;
    const auto out = lc::run_program(in);
    ASSERT_FALSE(out.error) << *out.error;
    // Six letters stand for the six names that exist, then comes one nil for each of the eight
    // that do not.
    EXPECT_EQ(out.mem.get("globals").as_text(), "ptnsminilnilnilnilnilnilnilnil");
    // The first call gives "b" and the second "a;b". gsub also returns its count of replacements,
    // but joining with ".." takes just the first result.
    EXPECT_EQ(out.mem.get("method").as_text(), "ba;b");
    EXPECT_EQ(out.mem.get("heat").as_text(), "3/20");
}

TEST_F(Controller, PrintWritesBoundedLinesOnTheConsole) {
    lc::RunInput in;
    std::vector<std::string> lines;
    in.print = [&](const std::string& line) { lines.push_back(line); };
    in.code = "print(12) string.gsub(string.rep('a', 200), 'a', print) print(string.rep('x', 5000))";
    in.mem = Value::table();
    in.event = Value::table();
    const auto out = lc::run_program(in);
    ASSERT_FALSE(out.error) << *out.error;
    // The program makes 1 + 200 + 1 = 202 calls to print. The run succeeds and the lines beyond 64
    // are dropped without an error.
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines[0], platform::debug_text(Value(12)));
}

TEST_F(Controller, PrintCutsLongValuesWithAVisibleMark) {
    struct Case {
        std::string code;
        std::string starts;
        std::string ends;
    };
    const std::string x1021(1021, 'x');
    lc::Limits unhurried;
    unhurried.seconds = 30;  // a loaded machine must not cut these runs short
    // Strings are cut by length, lists after 64 entries, and nesting at the fifth level, whose
    // content becomes "...". The last case fixes the order, with list items first and then the
    // keyed ones, and shows that a function is left out.
    const Case cases[] = {
        {"print(string.rep('x', 1025))", "\"" + x1021, "..."},
        {"print({s = string.rep('y', 2000)})", "{s = \"yyyy", "..."},
        {"t = {} for i = 1, 100 do t[i] = i end print(t)", "{1, 2, 3", ", 63, 64, ...}"},
        {"print({{{{{1}}}}})", "{{{{{...}}}}}", "}"},
        {"print({1, 'a', k = true, [2.5] = 1, f = print})", "{1, \"a\", [2.5] = 1, k = true}", "}"},
    };
    for (const auto& c : cases) {
        lc::RunInput in;
        std::vector<std::string> lines;
        in.print = [&](const std::string& line) { lines.push_back(line); };
        in.code = c.code;
        const auto out = lc::run_program(in, unhurried);
        ASSERT_FALSE(out.error) << *out.error;
        ASSERT_EQ(lines.size(), 1u) << c.code;
        EXPECT_EQ(lines[0].substr(0, c.starts.size()), c.starts) << c.code << " -> " << lines[0];
        EXPECT_TRUE(lines[0].ends_with(c.ends)) << c.code << " -> " << lines[0];
        // The mark is added after the cut, so a line may exceed the limit by its three characters.
        EXPECT_LE(lines[0].size(), lc::Limits{}.print_chars + 3) << c.code;
    }
}

TEST_F(Controller, ErrorsInsideLibraryFunctionsNameTheFunctionAndTheLine) {
    struct Case {
        std::string code;
        std::string error;
    };
    // A function called back by gsub has no name at a call site in the program, so the message
    // gives its full name, as in 'string.rep'. A direct call is reported by its field name, 'rep'.
    // In the first case gsub passes the match alone, so the second argument is the missing one.
    const Case cases[] = {
        {"x = 1\nstring.gsub('a', 'a', string.rep)", "code:2: bad argument #2 to 'string.rep'"},
        {"string.gsub('ab', '.', math.floor)", "code:1: bad argument #1 to 'math.floor'"},
        {"x = string.rep()", "code:1: bad argument #1 to 'rep'"},
    };
    lc::Limits unhurried;
    unhurried.seconds = 30;
    for (const auto& c : cases) {
        lc::RunInput in;
        in.code = c.code;
        const auto out = lc::run_program(in, unhurried);
        ASSERT_TRUE(out.error) << c.code;
        EXPECT_EQ(out.error->substr(0, c.error.size()), c.error) << c.code << " -> " << *out.error;
    }
}

// Work that takes longer than the step's time for programs.
void busy_past_the_steps_time() {
    const auto until =
        zintra::RunClock::now() + std::chrono::duration_cast<zintra::RunClock::duration>(
                                      std::chrono::duration<double>(1.2 * zintra::programs::RUN_SECONDS_PER_STEP));
    // Spins instead of sleeping, and for 1.2 times the step's share, so that one call is enough to
    // use it up.
    while (zintra::RunClock::now() < until) {}
}

TEST_F(Controller, RunsPastTheStepsTimeWaitInOrderForTheNextStep) {
    place_controller();
    program("mem.n = (mem.n or 0) + 1");
    ASSERT_EQ(mem().get("n").as_number(), 1);
    // Starts a new step, so that the run from programming has not already used part of the time
    // that "a" is about to fill.
    step();
    std::vector<std::string> ran;
    zintra::programs::run_or_wait([&] {
        ran.push_back("a");
        busy_past_the_steps_time();
    });
    zintra::programs::run_or_wait([&] {
        ran.push_back("b");
        busy_past_the_steps_time();
    });
    // A signal reaching the controller now: its run waits behind b.
    const auto node = platform::read_node(origin);
    // Calls the action directly instead of queueing it, which puts the controller's run in line
    // exactly between b and c.
    platform::lookup_node_def(node.name)->own.get<zintra::Duvidiz>()->effector->action_change(
        origin, node, zintra::ChangeInput(zintra::gate_ports::port_rule(0, true)), "on");
    zintra::programs::run_or_wait([&] { ran.push_back("c"); });
    // "a" ran at once and used up the time, so b, the controller's run and c are the three that
    // wait.
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
    EXPECT_EQ(zintra::programs::waiting(), 3u);
    step();
    // b takes the whole of this step as well, so the controller has not counted yet. The next step
    // has room for both its run and c.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(mem().get("n").as_number(), 1);
    step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(mem().get("n").as_number(), 2);
    EXPECT_EQ(zintra::programs::waiting(), 0u);
}

}  // namespace
