/*
 * Places, digs and overheats nodes in a small test world and checks how the circuit responds. Some
 * effects show as soon as the call returns, such as a wire taking its lit state, while others wait
 * in the action queue until a step runs them. The tests therefore look at the queue or the node
 * before stepping and at the result afterwards.
 */
#include <gtest/gtest.h>

#include "platform/node_metadata.hpp"
#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace {

using namespace circuit_test;

class Services : public Circuit {
protected:
    // Returns names in queue order for one position, so a test can compare the full sequence
    // without seeing the actions of neighbours.
    std::vector<std::string> queued_at(const Position& pos) {
        std::vector<std::string> out;
        for (const auto& a : zintra::zintra().queue.actions())
            if (a.pos == pos) out.emplace_back(zintra::queue_function_name(a.func));
        return out;
    }
};

TEST_F(Services, APlacedLampAsksForItsStateThroughTheQueue) {
    place({1, 0, 0}, wire_item);
    place({0, 0, 0}, "test:source_on");  // an on source queues its receptor-on at once
    EXPECT_EQ(queued_at({0, 0, 0}), std::vector<std::string>{"receptor_on"});
    step();
    ASSERT_EQ(name_at({1, 0, 0}).substr(0, 13), "duvidiz:wire_");
    ASSERT_TRUE(name_at({1, 0, 0}).ends_with("_on"));

    place({2, 0, 0}, "test:lamp_off");
    const auto& actions = zintra::zintra().queue.actions();
    const auto rules = zintra::flattenrules(*zintra::zintra().rules.default_);
    // One change, plus one action for each default rule and not just for the side where the lit
    // wire is. The actions are read before the step, which uses them up.
    ASSERT_EQ(actions.size(), 1 + rules.size());
    EXPECT_EQ(actions[0].func, zintra::QueueFunction::change);
    EXPECT_DOUBLE_EQ(actions[0].priority, 1);
    EXPECT_EQ(actions[0].params[1], platform::Value("on"));
    EXPECT_EQ(actions[1].func, zintra::QueueFunction::activate);
    EXPECT_DOUBLE_EQ(actions[1].priority, 0.5);
    step();
    EXPECT_EQ(name_at({2, 0, 0}), "test:lamp_on");

    place({5, 0, 5}, "test:lamp_off");  // nothing near: a change to off and a deactivate per rule
    const auto funcs = queued_at({5, 0, 5});
    ASSERT_FALSE(funcs.empty());
    EXPECT_EQ(funcs[0], "change");
    EXPECT_EQ(std::count(funcs.begin(), funcs.end(), "deactivate"), long(rules.size()));
}

TEST_F(Services, AWirePlacedBesideALitWireTurnsOnAtOnce) {
    place({1, 0, 0}, wire_item);
    place({0, 0, 0}, "test:source_on");
    step();
    place({2, 0, 0}, wire_item);
    // No step has run since the wire was placed, so the lit state comes from the placing itself.
    // The queued action is what carries the signal on from here.
    EXPECT_TRUE(name_at({2, 0, 0}).ends_with("_on"));
    EXPECT_EQ(queued_at({2, 0, 0}), std::vector<std::string>{"receptor_on"});
}

TEST_F(Services, AnOnWireArrivingWhereNothingFeedsItTurnsOffKeepingParam2) {
    zintra::Conductor c;
    c.state = "on";
    c.offstate = "test:cable_off";
    zintra::define_circuit_node("test:cable_on", {}, {{}, {}, c});
    zintra::Conductor off;
    off.state = "off";
    off.onstate = "test:cable_on";
    zintra::define_circuit_node("test:cable_off", {}, {{}, {}, off});
    // Writes the node directly and then calls the place service by hand, which makes it possible
    // to start from a lit wire with no source near it.
    platform::write_node({3, 0, 3}, {"test:cable_on", 0, 2});
    zintra::on_placenode({3, 0, 3}, {"test:cable_on", 0, 2});
    EXPECT_EQ(platform::read_node({3, 0, 3}), (NodeRecord{"test:cable_off", 0, 2}));
}

TEST_F(Services, DiggingALitWireTurnsTheLampOffOnTheSecondStepUnlessASecondSourceFeedsIt) {
    line(3);
    step(2);
    switch_source({0, 0, 0}, true);
    step(2);
    ASSERT_EQ(name_at({4, 0, 0}), "test:lamp_on");
    // Cuts the line between the source and the lamp. Wire 3 goes dark in the first step, but the
    // lamp gets its change one step later.
    dig({2, 0, 0});
    step();
    EXPECT_FALSE(name_at({3, 0, 0}).ends_with("_on"));
    EXPECT_EQ(name_at({4, 0, 0}), "test:lamp_on");
    step();
    EXPECT_EQ(name_at({4, 0, 0}), "test:lamp_off");
    EXPECT_TRUE(name_at({1, 0, 0}).ends_with("_on"));  // the source still feeds its side
}

TEST_F(Services, OverheatCountsReactionsForASecond) {
    platform::NodeDef gate;
    gate.groups = {{"overheat", 1}};
    platform::define_node("test:hot", gate);
    const Position at{7, 0, 7};
    platform::write_node(at, {"test:hot"});
    // The calls up to one below the limit report no overheating; the call that reaches the limit
    // is the first to return true.
    for (int i = 1; i < OVERHEAT_MAX; ++i) EXPECT_FALSE(zintra::do_overheat(at)) << i;
    EXPECT_EQ(platform::get_integer(platform::node_meta(at), "heat"), OVERHEAT_MAX - 1);
    // Twelve steps outlast the cooldown, which takes back every one of those counts.
    step(12);
    EXPECT_EQ(platform::get_integer(platform::node_meta(at), "heat"), 0);
    for (int i = 1; i < OVERHEAT_MAX; ++i) zintra::do_overheat(at);
    EXPECT_TRUE(zintra::do_overheat(at));
    EXPECT_TRUE(zintra::do_overheat(at));
    step(12);
    // The heat had reached OVERHEAT_MAX + 1. The first OVERHEAT_MAX - 1 counts cool away again,
    // and the two that returned true queued no cooldown, so 2 remain.
    EXPECT_EQ(platform::get_integer(platform::node_meta(at), "heat"), 2);  // counts at the limit stay

    // A cooldown for a place that no longer holds an overheating device does nothing.
    zintra::do_overheat(at);
    platform::write_node(at, {"default:stone"});
    step(12);
    EXPECT_EQ(platform::get_integer(platform::node_meta(at), "heat"), 0);  // the write cleared it; nothing failed
}

}  // namespace
