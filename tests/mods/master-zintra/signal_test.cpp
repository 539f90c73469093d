#include <gtest/gtest.h>

#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace {

using namespace circuit_test;

class Signal : public Circuit {
protected:
    bool lit(double x, double y, double z) { return name_at({x, y, z}).ends_with("_on"); }
    int queued(zintra::QueueFunction func) {
        int n = 0;
        for (const auto& a : zintra::zintra().queue.actions()) n += a.func == func;
        return n;
    }
};

TEST_F(Signal, SwitchWiresLampTurnOnAndOffStepByStep) {
    line(3);
    step(2);
    lamp_log().calls.clear();
    switch_source({0, 0, 0}, true);
    EXPECT_FALSE(lit(1, 0, 0));
    step();  // the source's action: every wire switches within the step
    for (int x = 1; x <= 3; ++x) EXPECT_TRUE(lit(x, 0, 0)) << x;
    EXPECT_EQ(name_at({4, 0, 0}), "test:lamp_off");
    ASSERT_EQ(queued(zintra::QueueFunction::activate), 1);
    EXPECT_DOUBLE_EQ(zintra::zintra().queue.actions().back().priority, 1.0 / 5);  // 2 + three wires
    step();  // the lamp reacts on the next step; its activate replaced the change
    EXPECT_EQ(name_at({4, 0, 0}), "test:lamp_on");
    EXPECT_EQ(lamp_log().calls, std::vector<std::string>{"on"});

    switch_source({0, 0, 0}, false);
    step();
    for (int x = 1; x <= 3; ++x) EXPECT_FALSE(lit(x, 0, 0)) << x;
    EXPECT_EQ(name_at({4, 0, 0}), "test:lamp_on");
    step();
    EXPECT_EQ(name_at({4, 0, 0}), "test:lamp_off");
    EXPECT_EQ(lamp_log().calls, (std::vector<std::string>{"on", "off"}));
}

TEST_F(Signal, ChangeOnlyEffectorsGetOneChangePerLinkedInput) {
    place({1, 0, 0}, wire_item);
    place({2, 0, 0}, "test:gate");
    place({0, 0, 0}, "test:source_off");
    step(2);
    lamp_log().calls.clear();
    switch_source({0, 0, 0}, true);
    step(2);
    EXPECT_EQ(lamp_log().calls, std::vector<std::string>{"change:on"});
}

TEST_F(Signal, ARingTurnsOnOnceAndOffWhole) {
    // A 3 x 3 ring of wires around (1,0,1), fed from (−1,0,0).
    const Position ring[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}, {0, 0, 2}, {0, 0, 1}};
    for (const auto& p : ring) place(p, wire_item);
    place({-1, 0, 0}, "test:source_off");
    step(2);
    switch_source({-1, 0, 0}, true);
    step();
    for (const auto& p : ring) EXPECT_TRUE(lit(p.x, p.y, p.z));
    switch_source({-1, 0, 0}, false);
    step();
    for (const auto& p : ring) EXPECT_FALSE(lit(p.x, p.y, p.z));
}

TEST_F(Signal, ASecondSourceKeepsTheWireAndTheLampOn) {
    // source A at x 0, wire at x 1..3, lamp at x 4; source B beside the wire at (2,0,1).
    line(3);
    place({2, 0, 1}, "test:source_off");
    step(2);
    switch_source({0, 0, 0}, true);
    switch_source({2, 0, 1}, true);
    step(3);
    ASSERT_EQ(name_at({4, 0, 0}), "test:lamp_on");
    lamp_log().calls.clear();
    switch_source({0, 0, 0}, false);
    step(3);
    for (int x = 1; x <= 3; ++x) EXPECT_TRUE(lit(x, 0, 0)) << x;
    EXPECT_EQ(name_at({4, 0, 0}), "test:lamp_on");
    EXPECT_TRUE(lamp_log().calls.empty());
}

TEST_F(Signal, ALampFedByTwoWiresGetsAChangeAndStaysOnWhileOneIsOn) {
    // Two sources, each with its own wire to the lamp at (2,0,0).
    place({1, 0, 0}, wire_item);
    place({0, 0, 0}, "test:source_off");
    place({2, 0, 1}, wire_item);
    place({2, 0, 2}, "test:source_off");
    place({2, 0, 0}, "test:lamp_off");
    step(2);
    switch_source({0, 0, 0}, true);
    switch_source({2, 0, 2}, true);
    step(3);
    ASSERT_EQ(name_at({2, 0, 0}), "test:lamp_on");
    lamp_log().calls.clear();
    switch_source({0, 0, 0}, false);
    step(3);
    EXPECT_EQ(lamp_log().calls, std::vector<std::string>{"change:off"});
    EXPECT_EQ(name_at({2, 0, 0}), "test:lamp_on");
}

TEST_F(Signal, OnAndOffBeforeTheNextStepRunOnlyTheOffWhenRulesAreGiven) {
    place({1, 0, 0}, wire_item);
    step(2);
    const auto rules = zintra::zintra().rules.default_;
    zintra::receptor_on({0, 0, 0}, rules);
    zintra::receptor_off({0, 0, 0}, rules);
    EXPECT_EQ(queued(zintra::QueueFunction::receptor_on), 0);
    EXPECT_EQ(queued(zintra::QueueFunction::receptor_off), 1);
    zintra::receptor_on({0, 0, 0});
    zintra::receptor_off({0, 0, 0});
    EXPECT_EQ(queued(zintra::QueueFunction::receptor_on), 1);
    EXPECT_EQ(queued(zintra::QueueFunction::receptor_off), 2);
}

TEST_F(Signal, AnUnloadedStretchOfWireResumesWhenLoaded) {
    // A wire from x 10 to x 20 across the block edge at x 16; the block beyond it is unloaded.
    for (int x = 10; x <= 20; ++x) place({double(x), 0, 0}, wire_item);
    place({21, 0, 0}, "test:lamp_off");
    place({9, 0, 0}, "test:source_off");
    step(2);
    t_.server().save();
    t_.server().map().unload_block({1, 0, 0});
    switch_source({9, 0, 0}, true);
    step(3);
    EXPECT_TRUE(lit(15, 0, 0));
    EXPECT_EQ(queued(zintra::QueueFunction::turnon), 2);  // the two unloaded places beside the last loaded wire
    ASSERT_NE(t_.server().map().load_block({1, 0, 0}), nullptr);
    step();
    for (int x = 16; x <= 20; ++x) EXPECT_TRUE(lit(x, 0, 0)) << x;
    step();
    EXPECT_EQ(name_at({21, 0, 0}), "test:lamp_on");
}

TEST_F(Signal, ASourceWaitsWholeUntilEveryPlaceItNamesIsLoaded) {
    // The source sits at the block edge: one of its rules reaches into the unloaded block.
    place({15, 0, 0}, "test:source_off");
    place({14, 0, 0}, wire_item);
    step(2);
    t_.server().save();
    t_.server().map().unload_block({1, 0, 0});
    switch_source({15, 0, 0}, true);
    step(3);
    EXPECT_FALSE(lit(14, 0, 0));
    EXPECT_EQ(queued(zintra::QueueFunction::receptor_on), 1);
    t_.server().map().load_block({1, 0, 0});
    step();
    EXPECT_TRUE(lit(14, 0, 0));
}

// Networks larger than any depth: a 100 x 100 grid and a zig-zag line of 3100 wires end as their
// source says, on, off and on again.
class LargeNetwork : public Signal {
protected:
    LargeNetwork() {
        for (int bx = -2; bx <= 6; ++bx)
            for (int by = -1; by <= 1; ++by)
                for (int bz = -2; bz <= 6; ++bz) t_.server().map().create_block({bx, by, bz});
    }
    void build(const std::vector<Position>& wires, const Position& source) {
        for (const auto& p : wires) platform::write_node(p, {wire_item});
        platform::write_node(source, {"test:source_off"});
        wires_ = wires;
        source_ = source;
    }
    int lit_count() {
        int n = 0;
        for (const auto& p : wires_) n += lit(p.x, p.y, p.z);
        return n;
    }
    void switch_and_step(bool on) {
        switch_source(source_, on);
        step();
    }
    std::vector<Position> wires_;
    Position source_;
};

TEST_F(LargeNetwork, AGridOfTenThousandWiresTurnsOnOffAndOnAgain) {
    std::vector<Position> grid;
    for (int x = 0; x < 100; ++x)
        for (int z = 0; z < 100; ++z) grid.push_back({double(x), 0, double(z)});
    build(grid, {-1, 0, 0});
    place({100, 0, 99}, "test:lamp_off");
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        switch_and_step(on);
        EXPECT_EQ(lit_count(), on ? 10000 : 0);
        step();
        EXPECT_EQ(name_at({100, 0, 99}), on ? "test:lamp_on" : "test:lamp_off");
    }
}

TEST_F(LargeNetwork, ALineOf3100WiresTurnsOnAndOffWhole) {
    // Rows of 130 along x, joined at alternate ends, every other z.
    std::vector<Position> line;
    for (int z = -30; line.size() < 3100; z += 2) {
        const bool east = ((z + 30) / 2) % 2 == 0;
        for (int i = 0; i < 130 && line.size() < 3100; ++i)
            line.push_back({double(east ? -30 + i : 99 - i), 0, double(z)});
        if (line.size() < 3100) line.push_back({line.back().x, 0, double(z + 1)});
    }
    build(line, line.front() + Position{-1, 0, 0});
    switch_and_step(true);
    EXPECT_EQ(lit_count(), 3100);
    switch_and_step(false);
    EXPECT_EQ(lit_count(), 0);
}

}  // namespace
