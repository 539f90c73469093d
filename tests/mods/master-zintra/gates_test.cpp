#include <gtest/gtest.h>

#include "mods/master-zintra/duvidiz_gates/gates.hpp"
#include "platform/objects.hpp"
#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace {

using namespace circuit_test;

class Gates : public Circuit {
protected:
    Gates() : Circuit(device_modules()) {}
    void punch(const Position& pos) {
        const NodeRecord node = platform::read_node(pos);
        platform::lookup_node_def(node.name)->on_punch(pos, node, {});
    }
};

TEST(GateLogic, TruthTables) {
    struct Case {
        const char* kind;
        bool a, b, d, out;
    };
    const Case cases[] = {
        {"diode", false, true, true, false}, {"diode", true, false, false, true}, {"not", false, true, true, true},
        {"not", true, false, false, false},  {"and", true, true, false, false},   {"and", false, true, true, true},
        {"nand", false, true, true, false},  {"nand", false, true, false, true},  {"xor", false, true, false, true},
        {"xor", false, false, true, true},   {"xor", true, true, true, false},    {"xor", true, false, false, false}};
    for (const auto& c : cases) EXPECT_EQ(mods::zintra::gate_output(c.kind, c.a, c.b, c.d), c.out) << c.kind;
}

// An xor gate facing each way, its inputs fed by switches at its world ports: the lamp at its
// output lights for exactly one input on.
TEST_F(Gates, AnXorGateComputesFromItsInputsInEveryFacing) {
    // Gate frame: inputs B (z+1) and D (z-1), output C (x+1); each quarter turn is one left turn.
    const Position in_b[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    const Position out[4] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
    for (int p2 = 0; p2 < 4; ++p2) {
        const Position at{double(p2 * 8), 0, 0};
        place(at, "duvidiz_gates:xor_off", p2 + 4 * (p2 % 2));  // an axis above 0 acts as param2 mod 4
        place(at + in_b[p2], "duvidiz_switch:zintra_switch_off");
        place(at - in_b[p2], "duvidiz_switch:zintra_switch_off");
        place(at + out[p2], "duvidiz_lamp:lamp_off");
        step(2);
        const auto lamp = [&] { return name_at(at + out[p2]); };
        EXPECT_EQ(lamp(), "duvidiz_lamp:lamp_off") << p2;
        punch(at + in_b[p2]);
        step(4);
        EXPECT_EQ(name_at(at), "duvidiz_gates:xor_on") << p2;
        EXPECT_EQ(lamp(), "duvidiz_lamp:lamp_on") << p2;
        punch(at - in_b[p2]);
        step(4);
        EXPECT_EQ(lamp(), "duvidiz_lamp:lamp_off") << p2;
    }
}

TEST_F(Gates, ANotGateIsOnWhenPlacedAndAnOutputSignalChangesNothing) {
    place({0, 0, 0}, "duvidiz_gates:not_off", 0);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_gates:not_on");
    place({2, 0, 0}, "duvidiz_gates:diode_off", 0);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_gates:diode_off");
    place({3, 0, 0}, "test:source_on");  // at the diode's output port
    step(3);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_gates:diode_off");
}

TEST_F(Gates, AGateSwitchedTooOftenPopsAndDropsItself) {
    // Twenty toggles of the output before the first cooldown runs: the twentieth pops the gate.
    place({0, 0, 0}, "duvidiz_gates:diode_off", 0);
    zintra::Rule port_a;
    port_a.x = -1;
    for (int i = 1; i < OVERHEAT_MAX; ++i) {
        zintra::update_gate({0, 0, 0}, platform::read_node({0, 0, 0}), port_a, i % 2 ? "on" : "off");
        ASSERT_TRUE(name_at({0, 0, 0}).starts_with("duvidiz_gates:diode_")) << i;
    }
    zintra::update_gate({0, 0, 0}, platform::read_node({0, 0, 0}), port_a, "off");
    EXPECT_EQ(name_at({0, 0, 0}), "air");
    bool dropped = false;
    for (const auto& o : platform::objects_in_radius({0, 0, 0}, 1))
        if (const auto* e = platform::entity_record(o))
            if (const auto* item = std::any_cast<platform::DroppedItem>(&e->own))
                dropped = dropped || item->carried_item.starts_with("duvidiz_gates:diode_off");
    EXPECT_TRUE(dropped);
}

}  // namespace
