/*
 * Tests the queue of delayed circuit actions: the order they run in, replacement by key, the wait
 * after start-up, and storage across shutdowns and crashes. Recorder functions take the place of
 * some real ones and write what ran, and where, into a log that the tests compare. Actions added
 * before the start-up wait is over stay pending, so tests about running call warm_up() first and
 * then step the server. The storage tests write the queue file by hand while the server is down,
 * then restart it and look at what was read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace {

using namespace circuit_test;
using platform::Value;

using zintra::QueueFunction;

// What the queue ran: "<name>@<x>".
struct RunLog {
    std::vector<std::string> runs;
};
// Kept as module state, so a restarted server begins with an empty log: the crash test counts on
// that when it expects no runs after its second restart.
RunLog& run_log() { return platform::module_state<RunLog>(); }

// Three of the queue's functions taken over by recorders, and one whose action queues another.
constexpr QueueFunction a = QueueFunction::activate;
constexpr QueueFunction b = QueueFunction::deactivate;
constexpr QueueFunction c = QueueFunction::change;
constexpr QueueFunction again = QueueFunction::cooldown;

std::string short_name(QueueFunction func) { return func == a ? "a" : func == b ? "b" : func == c ? "c" : "again"; }

void load_recorders() {
    // These replace the functions of the same names, so an action that runs leaves an entry in the
    // log instead of changing the circuit.
    for (const QueueFunction func : {a, b, c})
        zintra::zintra().queue.add_function(func, [func](const Position& pos, const zintra::QueueParams&) {
            run_log().runs.push_back(short_name(func) + "@" + std::to_string(int(pos.x)));
        });
    zintra::zintra().queue.add_function(again, [](const Position& pos, const zintra::QueueParams&) {
        run_log().runs.push_back("again@" + std::to_string(int(pos.x)));
        // Queues `a` one node further along x while the queue is running: again@5 leads to a@6.
        zintra::zintra().queue.add_action(pos + Position{1, 0, 0}, a);
    });
}

std::vector<engine::ModuleEntry> queue_modules() {
    auto modules = circuit_modules();
    // Added last, so the recorders are registered after the circuit modules have set up their own
    // functions.
    modules.push_back({"recorders", {}, load_recorders});
    return modules;
}

class Queue : public ::testing::Test {
protected:
    Queue() : t_(queue_modules()) {}
    zintra::ActionQueue& q() { return zintra::zintra().queue; }
    void step(double dt = 0.1, int n = 1) {
        for (int i = 0; i < n; ++i) t_.server().step(dt);
    }
    // Steps the server until the queue may run. Whatever is due already is run by the last of
    // these steps, so tests that want to watch an action add it afterwards.
    void warm_up() {
        while (q().startup_counter() < DUVIDIZ_RESUMETIME) t_.server().step(0.1);
    }
    std::vector<std::string>& runs() { return run_log().runs; }
    // A key is a table shaped like a position; the tests compare it with others by its fields.
    Value key(int x) {
        Value k = Value::table();
        k.set("x", x);
        k.set("y", 0);
        k.set("z", 0);
        return k;
    }

    frostvale_test::TestServer t_;
};

// The arguments after the function are parameters, delay, key and priority. Higher priority goes
// first, so 1, 0.5 and 0.25 run in that order, and the two at 0.25 keep the order in which they
// were added.
TEST_F(Queue, DueActionsRunByPriorityThenInOrderOfAddition) {
    warm_up();
    q().add_action({1, 0, 0}, a, {}, 0, {}, 0.25);
    q().add_action({2, 0, 0}, b, {}, 0, {}, 0.5);
    q().add_action({3, 0, 0}, c, {}, 0, {}, 0.25);
    q().add_action({4, 0, 0}, a, {}, 0, {}, 1);
    step();
    EXPECT_EQ(runs(), (std::vector<std::string>{"a@4", "b@2", "a@1", "c@3"}));
}

TEST_F(Queue, AKeyReplacesTheFirstMatchingActionAtThatPlaceWhateverItsFunction) {
    Value named = key(1);
    named.set("name", "C");
    q().add_action({1, 0, 0}, a, {}, 0, key(1), 0.25);
    q().add_action({1, 0, 0}, b, {}, 0, named, 1);
    q().add_action({2, 0, 0}, b, {}, 0, key(1));  // another place: kept
    q().add_action({1, 0, 0}, a);                 // no key: never replaced, replaces nothing
    q().add_action({1, 0, 0}, c, {}, 0, key(1));  // replaces the first, "a" with key (1,0,0)
    // Five were added and one was replaced. The new action goes to the end and does not take the
    // old one's place: the queue is now b with the named key, b at x 2, a without a key, c.
    ASSERT_EQ(q().actions().size(), 4u);
    EXPECT_EQ(q().actions().back().func, c);
    q().add_action({1, 0, 0}, c, {}, 0, named);   // the named key does not match the plain one ...
    q().add_action({1, 0, 0}, a, {}, 0, key(1));  // ... but a plain key matches the named one
    std::vector<std::string> funcs;
    // A star marks an action that has a key. The b left at the front is the one at x 2; the b at x
    // 1 went when the named c came in.
    for (const auto& action : q().actions()) funcs.push_back(short_name(action.func) + (action.owcheck ? "*" : ""));
    EXPECT_EQ(funcs, (std::vector<std::string>{"b*", "a", "c*", "a*"}));
}

TEST_F(Queue, NothingRunsOrCountsDownDuringTheStartUpWait) {
    q().add_action({1, 0, 0}, a);
    q().add_action({2, 0, 0}, b, {}, 0.5);
    step(0.5, 7);  // 3.5 s
    EXPECT_TRUE(runs().empty());
    step(0.5);  // 4 s: everything due runs; the delay starts counting now
    EXPECT_EQ(runs(), std::vector<std::string>{"a@1"});
    step(0.5);
    EXPECT_EQ(runs(), (std::vector<std::string>{"a@1", "b@2"}));
}

// An action runs on a step that finds its delay used up, and counting down takes steps of its own:
// 1 becomes 0.5, then 0, and the third step runs it.
TEST_F(Queue, ADelayedActionRunsOnTheThirdStepAndWhatAnActionAddsWaitsForTheNext) {
    warm_up();
    q().add_action({1, 0, 0}, a, {}, 1);
    step(0.5, 2);
    EXPECT_TRUE(runs().empty());
    step(0.5);
    EXPECT_EQ(runs(), std::vector<std::string>{"a@1"});
    q().add_action({5, 0, 0}, again);
    step();
    EXPECT_EQ(runs().back(), "again@5");
    step();
    EXPECT_EQ(runs().back(), "a@6");
}

TEST_F(Queue, UnknownFunctionsAndFailingActionsAreDroppedWithALogLine) {
    warm_up();
    q().add_function(b, [](const Position&, const zintra::QueueParams&) { throw std::runtime_error("boom"); });
    ASSERT_FALSE(q().has_function(QueueFunction::lc_interrupt));  // its module is not loaded
    q().add_action({1, 0, 0}, QueueFunction::lc_interrupt);
    q().add_action({1, 0, 0}, b);
    // Added after the two bad ones with the same priority, so its run shows that neither of them
    // stops the rest of the step.
    q().add_action({1, 0, 0}, a);
    step();
    EXPECT_EQ(runs(), std::vector<std::string>{"a@1"});
    EXPECT_TRUE(q().actions().empty());
}

TEST_F(Queue, PendingActionsSurviveARestartAndResumeAfterTheWait) {
    warm_up();
    // The parameters cover a table, a text and a nil, to show which kinds come back from storage.
    q().add_action({1, 2, 3}, a, {key(1), Value("on"), Value()}, 0, key(1), 0.5);
    q().add_action({2, 0, 0}, b, {}, 2);
    t_.server().shutdown();
    t_.restart(queue_modules());
    ASSERT_EQ(q().actions().size(), 2u);
    const auto& first = q().actions()[0];
    EXPECT_EQ(first.pos, (Position{1, 2, 3}));
    EXPECT_EQ(first.params.size(), 2u);  // a trailing nil parameter reads back as absent
    EXPECT_EQ(first.params[0], key(1));
    EXPECT_EQ(first.owcheck, key(1));
    EXPECT_DOUBLE_EQ(first.priority, 0.5);
    EXPECT_DOUBLE_EQ(q().actions()[1].time, 2);
    // 3.9 seconds, just short of the 4 at which the queue starts to run.
    step(0.1, 39);
    EXPECT_TRUE(runs().empty());
    warm_up();
    EXPECT_EQ(runs(), std::vector<std::string>{"a@1"});
    // The last warm-up step already took 0.1 from b's delay of 2. Four steps of 0.5 use up the
    // remaining 1.9 and the fifth runs it.
    step(0.5, 5);
    EXPECT_EQ(runs(), (std::vector<std::string>{"a@1", "b@2"}));
}

// The queue is stored with every save of the world, the periodic one included: after a crash the
// stored queue is that of the stored map, so actions that ran before the save do not run again.
TEST_F(Queue, ThePendingActionsAreStoredWithEverySaveAndNotReplayedAfterACrash) {
    warm_up();
    // The delay of 30 outlasts the 6 seconds stepped next, so the action is still pending when the
    // server crashes.
    q().add_action({1, 0, 0}, a, {}, 30);
    step(0.1, 60);  // a periodic save passes
    t_.crash_and_restart(queue_modules());
    ASSERT_EQ(q().actions().size(), 1u) << "the periodic save stored the queue";
    warm_up();
    // 40 seconds: enough for the action to run and for a later save to store the queue without it.
    step(0.5, 80);
    EXPECT_EQ(runs(), std::vector<std::string>{"a@1"});
    t_.crash_and_restart(queue_modules());
    EXPECT_TRUE(q().actions().empty()) << "a queue read at start came back after a crash";
    warm_up();
    step(0.5, 60);
    EXPECT_TRUE(runs().empty());
}

TEST_F(Queue, AnUnreadableFileIsKeptAsideAndBadEntriesAreDropped) {
    // The server has to be down before the file is written, or its own save at shutdown would
    // replace the text.
    t_.server().shutdown();
    const auto file = t_.dir() / "zintra_actionqueue";
    { std::ofstream(file) << "return {{{{ not a table"; }
    t_.restart(queue_modules());
    EXPECT_TRUE(q().actions().empty());
    EXPECT_TRUE(std::filesystem::exists(t_.dir() / "zintra_actionqueue.unreadable"));

    t_.server().shutdown();
    // A valid entry to start from; each bad one below differs from it in a single field.
    Value good = zintra::action_to_value({{1, 0, 0}, a, {}, 0, {}, 1});
    EXPECT_EQ(good.get("func"), Value("activate"));  // the stored name
    Value nan_time = good;
    nan_time.set("time", "soon");
    Value no_pos = good;
    no_pos.set("pos", Value());
    Value unknown = good;
    unknown.set("func", "no_such_function");
    Value list = Value::table();
    // The good entry stands between bad ones, so a reader that gave up at the first bad entry
    // would lose it.
    for (const auto& v : {no_pos, good, nan_time, unknown}) list.push(v);
    { std::ofstream(file) << platform::serialize_value(list); }
    t_.restart(queue_modules());
    ASSERT_EQ(q().actions().size(), 1u);
    EXPECT_EQ(q().actions()[0].func, a);
}

TEST_F(Queue, AWorldWithoutOrWithAnEmptyFileStartsEmpty) {
    EXPECT_TRUE(q().actions().empty());
    t_.server().shutdown();
    { std::ofstream(t_.dir() / "zintra_actionqueue") << ""; }
    t_.restart(queue_modules());
    EXPECT_TRUE(q().actions().empty());
    // An empty file means an empty queue and is not set aside as unreadable.
    EXPECT_FALSE(std::filesystem::exists(t_.dir() / "zintra_actionqueue.unreadable"));
}

// Stored worlds name the functions by these words: changing one loses their pending actions.
TEST(QueueFunctionNames, EachFunctionKeepsItsStoredWord) {
    const std::pair<QueueFunction, const char*> words[] = {
        {QueueFunction::receptor_on, "receptor_on"},
        {QueueFunction::receptor_off, "receptor_off"},
        {QueueFunction::turnon, "turnon"},
        {QueueFunction::turnoff, "turnoff"},
        {QueueFunction::activate, "activate"},
        {QueueFunction::deactivate, "deactivate"},
        {QueueFunction::change, "change"},
        {QueueFunction::cooldown, "cooldown"},
        {QueueFunction::lc_interrupt, "lc_interrupt"},
    };
    // A function added to the queue without a word in this table stops the build.
    static_assert(std::size(words) == zintra::queue_function_count);
    // Checked both ways, since saving turns the function into its word and loading turns the word
    // back.
    for (const auto& [func, word] : words) {
        EXPECT_EQ(zintra::queue_function_name(func), word);
        EXPECT_EQ(zintra::queue_function_named(word), func) << word;
    }
    // An unknown word gives no function, which is how the loader can drop such an entry.
    EXPECT_EQ(zintra::queue_function_named("turn_on"), std::nullopt);
    EXPECT_EQ(zintra::queue_function_named(""), std::nullopt);
}

}  // namespace
