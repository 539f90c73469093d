/*
 * Checks the arithmetic on connection rules and the lookups built on it. A rule is an offset with
 * optional markers, and a rule list is either flat or split into wires. The first tests call plain
 * functions that turn, search, compare and store such lists and need no world. The later ones use
 * a fixture with the circuit nodes loaded, define nodes of their own, and follow a node's name and
 * param2 to its rules or to the name of its other state.
 */
#include <gtest/gtest.h>

#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace {

using namespace circuit_test;
using zintra::Rule;
using zintra::RuleList;
using zintra::RuleVec;

// Markers that are left out stay unset, which is different from 0: comparing rules takes the
// markers into account, so r(0, 0, 1) and r(0, 0, 1, 1) are not equal.
Rule r(int x, int y, int z, std::optional<int> sx = {}, std::optional<int> sy = {}, std::optional<int> sz = {}) {
    Rule rule;
    rule.x = x, rule.y = y, rule.z = z;
    rule.sx = sx, rule.sy = sy, rule.sz = sz;
    return rule;
}

// The crossover's two wires: wire 1 along x, wire 2 along z.
RuleList crossover() { return RuleList::of_wires({{r(1, 0, 0), r(-1, 0, 0)}, {r(0, 0, 1), r(0, 0, -1)}}); }

TEST(CircuitRules, BitStrings) {
    EXPECT_EQ(zintra::dec2bin(0), "0");
    EXPECT_EQ(zintra::dec2bin(1), "1");
    EXPECT_EQ(zintra::dec2bin(2), "10");
    EXPECT_EQ(zintra::dec2bin(3), "11");
    // Bits are counted from 1 at the right end, and a bit beyond the string's length reads as off.
    EXPECT_FALSE(zintra::get_bit("1", 2));
    EXPECT_TRUE(zintra::get_bit("10", 2));
    EXPECT_EQ(zintra::set_bit("10", 1, "1"), "11");
    // Clearing the highest bit also drops the leading zero, so "11" becomes "1" and not "01".
    EXPECT_EQ(zintra::set_bit("11", 2, "0"), "1");
    EXPECT_EQ(zintra::set_bit("1", 1, "1"), "1");
    // A name that is not in its list of states is an error, not state zero.
    EXPECT_THROW(zintra::getstate("x", {"a", "b"}), std::runtime_error);
}

struct RotationCase {
    RuleList (*turn)(const RuleList&);
    Rule in, out;
};

TEST(CircuitRules, RotationsTurnOffsetsAndMarkersAndUndoEachOther) {
    // Turning right takes +x to +z, turning up takes +x to -y and +y to +x. In the last two cases
    // the markers go through the same turn as the offset, so a marker of 2 along y ends up as 2
    // along x.
    const RotationCase cases[] = {
        {zintra::rotate_rules_right, r(1, 0, 0), r(0, 0, 1)},
        {zintra::rotate_rules_left, r(1, 0, 0), r(0, 0, -1)},
        {zintra::rotate_rules_up, r(1, 0, 0), r(0, -1, 0)},
        {zintra::rotate_rules_down, r(1, 0, 0), r(0, 1, 0)},
        {zintra::rotate_rules_right, r(1, 0, 0, 1, 0, 0), r(0, 0, 1, 0, 0, 1)},
        {zintra::rotate_rules_up, r(0, 1, 0, 0, 2, 0), r(1, 0, 0, 2, 0, 0)},
    };
    for (const auto& c : cases) {
        const RuleList out = c.turn(RuleList::flat({c.in}));
        // Stops the test here if the list has another size, since the next line reads its first
        // element.
        ASSERT_EQ(zintra::flattenrules(out).size(), 1u);
        EXPECT_EQ(zintra::flattenrules(out)[0], c.out);
    }
    // One rule with markers and one without, so the round trips also show that unset markers stay
    // unset.
    const RuleList base = RuleList::flat({r(1, 0, 0, 1, 2, 3), r(0, 1, 2)});
    EXPECT_EQ(zintra::rotate_rules_left(zintra::rotate_rules_right(base)), base);
    EXPECT_EQ(zintra::rotate_rules_down(zintra::rotate_rules_up(base)), base);
    RuleList four = base;
    for (int i = 0; i < 4; ++i) four = zintra::rotate_rules_right(four);
    EXPECT_EQ(four, base);
}

TEST(CircuitRules, WiresOfNestedAndFlatLists) {
    const RuleList x = crossover();
    EXPECT_EQ(zintra::flattenrules(x), (RuleVec{r(1, 0, 0), r(-1, 0, 0), r(0, 0, 1), r(0, 0, -1)}));
    // Gives the whole wire that holds the rule, including the rule itself. A rule on no wire gives
    // an empty list, and no rule at all gives the rules of both wires.
    EXPECT_EQ(zintra::rule2meta(r(0, 0, -1), x), (RuleVec{r(0, 0, 1), r(0, 0, -1)}));
    EXPECT_TRUE(zintra::rule2meta(r(0, 1, 0), x).empty());
    EXPECT_EQ(zintra::rule2meta(std::nullopt, x).size(), 4u);
    // Wires are numbered from 1, so the z wire, second in the list, is 2.
    EXPECT_EQ(zintra::rule2bit(r(0, 0, 1), x), 2);
    EXPECT_FALSE(zintra::rule2bit(r(0, 0, 1, 1), x).has_value());  // markers must match too
    EXPECT_FALSE(zintra::rule2metaindex(r(1, 0, 0), RuleList::flat({r(1, 0, 0)})).has_value());
    const RuleList flat = RuleList::flat({r(1, 0, 0), r(0, 1, 0)});
    EXPECT_EQ(zintra::flattenrules(flat), flat.wires[0]);
    // A flat list counts as one single wire: any offset, even one it does not contain, gets the
    // full list and bit 1. The wire index above, by contrast, has no value for a flat list.
    EXPECT_EQ(zintra::rule2meta(r(5, 5, 5), flat), flat.wires[0]);
    EXPECT_EQ(zintra::rule2bit(r(5, 5, 5), flat), 1);
}

TEST(CircuitRules, CmpAnyComparesOneWay) {
    const auto a = zintra::rules_to_value(RuleList::flat({r(1, 0, 0), r(0, 0, 1)}));
    const auto longer = zintra::rules_to_value(RuleList::flat({r(1, 0, 0), r(0, 0, 1), r(-1, 0, 0)}));
    // Each field of the first value must be matched in the second, but extra fields in the second
    // do not matter. So two rules match a list of three that begins with them, and not the
    // reverse; a name on one side behaves the same way.
    EXPECT_TRUE(zintra::cmpAny(a, a));
    EXPECT_TRUE(zintra::cmpAny(a, longer));
    EXPECT_FALSE(zintra::cmpAny(longer, a));
    Rule named = r(1, 0, 0);
    named.name = "C";
    EXPECT_TRUE(zintra::cmpAny(zintra::rule_to_value(r(1, 0, 0)), zintra::rule_to_value(named)));
    EXPECT_FALSE(zintra::cmpAny(zintra::rule_to_value(named), zintra::rule_to_value(r(1, 0, 0))));
    // Values of different types do not match, so true is not taken for 1.
    EXPECT_FALSE(zintra::cmpAny(platform::Value(true), platform::Value(1)));
}

TEST(CircuitRules, RuleListsSurviveTheirStoredForm) {
    // Covers a rule with just its middle marker unset, a list split into wires, and an empty list,
    // which are the forms that a careless encoding would merge or lose.
    const RuleList lists[] = {RuleList::flat({r(1, 0, 0, 1, {}, -1), r(0, 0, 2)}), crossover(), RuleList::flat({})};
    for (const auto& list : lists) EXPECT_EQ(zintra::value_to_rules(zintra::rules_to_value(list)), list);
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class CircuitDefinitions : public Circuit {};

TEST_F(CircuitDefinitions, PresetsHoldTheWireJoinsAndTheButtonReceiverOffsets) {
    const auto& presets = zintra::zintra().rules;
    const RuleVec all = zintra::flattenrules(*presets.default_);
    for (const Rule& want :
         {r(1, 0, 0), r(-1, 0, 0), r(0, 0, 1), r(0, 0, -1), r(1, 1, 0), r(0, 1, -1), r(-1, -1, 0), r(0, -1, 1)})
        EXPECT_NE(std::find(all.begin(), all.end(), want), all.end()) << want.x << want.y << want.z;
    EXPECT_EQ(zintra::flattenrules(*presets.flat).size(), 4u);
    // Indexed by param2: a button's rules must reach the node two places away, and the side turns
    // with it, from +z at 0 through +x and -z to -x at 3.
    const Rule behind[] = {r(0, 0, 2), r(2, 0, 0), r(0, 0, -2), r(-2, 0, 0)};
    for (int p2 = 0; p2 < 4; ++p2) {
        const RuleVec rules = zintra::flattenrules(presets.buttonlike_get({"x", 0, std::uint8_t(p2)}));
        EXPECT_NE(std::find(rules.begin(), rules.end(), behind[p2]), rules.end()) << p2;
    }
    EXPECT_EQ(zintra::zintra().state.on, "on");
    EXPECT_EQ(zintra::zintra().state.off, "off");
}

TEST_F(CircuitDefinitions, LookupsAndRulesOfRoles) {
    EXPECT_TRUE(zintra::is_receptor_on("test:source_on"));
    EXPECT_TRUE(zintra::is_receptor_off("test:source_off"));
    EXPECT_FALSE(zintra::is_receptor("air"));
    EXPECT_FALSE(zintra::is_conductor("ignore"));
    EXPECT_TRUE(zintra::is_effector_on("test:lamp_off"));  // it has an off action, whatever its state
    EXPECT_TRUE(zintra::is_effector_off("test:lamp_off"));
    EXPECT_FALSE(zintra::is_effector_off("test:gate"));
    EXPECT_EQ(*zintra::effector_get_rules({"test:lamp_off"}), *zintra::zintra().rules.default_);
    // A node without the role still gets the default rules, so a result here does not prove that
    // the node is a receptor. The next lookup differs: it returns nothing when the node has no
    // input role.
    EXPECT_EQ(*zintra::receptor_get_rules({"air"}), *zintra::zintra().rules.default_);
    EXPECT_FALSE(zintra::get_any_inputrules({"test:source_on"}));
    EXPECT_TRUE(zintra::get_any_outputrules({"test:source_on"}));
    EXPECT_EQ(zintra::get_conductor_on({"duvidiz:wire_00000000_off"}), "duvidiz:wire_00000000_on");
    // A wire that is already on has no further on state to change to, so callers have to expect an
    // empty result.
    EXPECT_FALSE(zintra::get_conductor_on({"duvidiz:wire_00000000_on"}).has_value());
}

TEST_F(CircuitDefinitions, RulesFunctionsFollowParam2AndEmptyListsAreRefused) {
    zintra::Receptor facing;
    facing.state = "on";
    // Makes one right turn per unit of param2, so param2 = 1 moves the output from +x to +z.
    facing.rules = zintra::RulesFn([](const NodeRecord& node) {
        RuleList list = RuleList::flat({r(1, 0, 0)});
        for (int i = 0; i < node.param2; ++i) list = zintra::rotate_rules_right(list);
        return list;
    });
    ASSERT_TRUE(zintra::define_circuit_node("test:facing", {}, {facing, {}, {}}));
    EXPECT_EQ(zintra::flattenrules(*zintra::receptor_get_rules({"test:facing", 0, 0}))[0], r(1, 0, 0));
    EXPECT_EQ(zintra::flattenrules(*zintra::receptor_get_rules({"test:facing", 0, 1}))[0], r(0, 0, 1));

    zintra::Conductor empty;
    empty.state = "off";
    empty.rules = zintra::rules_of(RuleList::flat({}));
    // The refusal comes before registration: the call returns false and the name stays unknown to
    // the platform.
    EXPECT_FALSE(zintra::define_circuit_node("test:empty", {}, {{}, {}, empty}));
    EXPECT_EQ(platform::lookup_node_def("test:empty"), nullptr);
}

TEST_F(CircuitDefinitions, MultiStateConductorStatesFollowTheirWires) {
    // The order matters: a state's index, written in binary, tells which wires are on. Index 2 is
    // "10", so wire 2, along z, is on and wire 1, along x, is off.
    const std::vector<std::string> states{"test:x_00", "test:x_01", "test:x_10", "test:x_11"};
    for (const auto& name : states) {
        zintra::Conductor c;
        c.states = states;
        c.rules = zintra::rules_of(crossover());
        zintra::define_circuit_node(name, {}, {{}, {}, c});
    }
    const NodeRecord wire2{"test:x_10"};
    // Asked without a rule, one lit wire is enough to count as on; with a rule, the wire holding
    // that rule decides.
    EXPECT_TRUE(zintra::is_conductor_on(wire2));
    EXPECT_FALSE(zintra::is_conductor_on(wire2, r(1, 0, 0)));
    EXPECT_TRUE(zintra::is_conductor_on(wire2, r(0, 0, 1)));
    EXPECT_TRUE(zintra::is_conductor_off({"test:x_00"}));
    // The rule lies on wire 2, so bit 2 is set in index 0, which gives index 2 and the name
    // test:x_10. The other wire's bit is kept, as the next two lines show.
    EXPECT_EQ(zintra::get_conductor_on({"test:x_00"}, r(0, 0, -1)), "test:x_10");
    EXPECT_EQ(zintra::get_conductor_on(wire2, r(-1, 0, 0)), "test:x_11");
    EXPECT_EQ(zintra::get_conductor_off({"test:x_11"}, r(0, 0, 1)), "test:x_01");
    EXPECT_EQ(zintra::get_conductor_on({"test:x_00"}, r(0, 5, 0)), "test:x_01");  // no wire holds it: wire 1
}

}  // namespace
