/*
 * Builds small circuits from the real devices and checks the node names, light levels and drops
 * that result. Most tests place a source, a wire and a lamp in a row, trigger the source by
 * calling its handler, then step the world so the signal can travel. Signals need steps to move on
 * from node to node, and polled devices need about a second, so the step counts belong to what is
 * being tested. Device state is held in the node name, and facing or a setting in param2.
 */
#include <gtest/gtest.h>

#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/time.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz_extrawires/extrawires.hpp"
#include "mods/master-zintra/duvidiz_insulated/insulated.hpp"
#include "mods/master-zintra/duvidiz_noteblock/noteblock.hpp"
#include "mods/master-zintra/duvidiz_receiver/receiver.hpp"
#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace {

using namespace circuit_test;
using zintra::RuleVec;

class Devices : public Circuit {
protected:
    Devices() : Circuit(device_modules()) {}
    // Reads the node first so that the handler of its present form runs; a switch that is on has
    // another name and another definition than one that is off. The form must have a punch
    // handler, since calling an empty std::function throws.
    void punch(const Position& pos) {
        const NodeRecord node = platform::read_node(pos);
        platform::lookup_node_def(node.name)->on_punch(pos, node, {});
    }
    void right_click(const Position& pos) {
        const NodeRecord node = platform::read_node(pos);
        platform::lookup_node_def(node.name)->on_right_click(pos, node, {}, {});
    }
    // Fits names that end in the state. Names such as crossover_01 or delayer_on_1 carry it
    // differently, so those tests compare the whole name.
    bool lit(const Position& pos) { return name_at(pos).ends_with("_on"); }
    int light(const Position& pos) { return platform::node_light(pos, 0.0).value_or(-1); }  // at midnight
};

TEST_F(Devices, SwitchWireLampAndItsLight) {
    place({1, 0, 0}, wire_item);
    place({2, 0, 0}, wire_item);
    place({3, 0, 0}, "duvidiz_lamp:lamp_off");
    place({0, 0, 0}, "duvidiz_switch:zintra_switch_off", 2);
    step(2);
    // Taken beside the lamp before it is lit, as the base for two later checks: brighter while the
    // lamp is on, and back to exactly this value afterwards.
    const int dark = light({3, 1, 0});
    punch({0, 0, 0});
    // The swap to the on form must keep param2 at 2, or the switch would lose its facing when
    // used.
    EXPECT_EQ(platform::read_node({0, 0, 0}), (NodeRecord{"duvidiz_switch:zintra_switch_on", 0, 2}));
    // One step brings the signal to the wires and a second one to the lamp, which is why the two
    // are checked separately.
    step();
    EXPECT_TRUE(lit({1, 0, 0}));
    step();
    EXPECT_EQ(name_at({3, 0, 0}), "duvidiz_lamp:lamp_on");
    EXPECT_EQ(light({3, 0, 0}), 14);
    EXPECT_GT(light({3, 1, 0}), dark);
    punch({0, 0, 0});
    step(2);
    EXPECT_EQ(name_at({3, 0, 0}), "duvidiz_lamp:lamp_off");
    EXPECT_EQ(light({3, 1, 0}), dark);
    dig({3, 0, 0});
    // The lit form drops the unlit item, so digging a burning lamp never yields a lamp_on item.
    EXPECT_EQ(platform::node_drops("duvidiz_lamp:lamp_on"), std::vector<std::string>{"duvidiz_lamp:lamp_off 1"});
}

TEST_F(Devices, LightStonesLightAt12OnlyThroughTheirRules) {
    // A switch with a wire beside the stone one up (offset (1,1,0) from the stone), and a source
    // straight above a second stone.
    place({0, 0, 0}, "duvidiz_lightstone:lightstone_red_off");
    place({1, 1, 0}, wire_item);
    place({2, 1, 0}, "duvidiz_switch:zintra_switch_off");
    place({5, 0, 0}, "duvidiz_lightstone:lightstone_blue_off");
    // This source touches the blue stone from above, an offset outside the stone's rules, so the
    // stone has to stay dark although its neighbour is on.
    place({5, 1, 0}, "test:source_on");
    step(2);
    punch({2, 1, 0});
    step(2);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_lightstone:lightstone_red_on");
    EXPECT_EQ(light({0, 0, 0}), 12);
    EXPECT_EQ(name_at({5, 0, 0}), "duvidiz_lightstone:lightstone_blue_off");
    punch({2, 1, 0});
    step(2);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_lightstone:lightstone_red_off");
    EXPECT_EQ(platform::lookup_node_def("duvidiz_lightstone:lightstone_darkgray_off")->description,
              "darkgray Lightstone");
}

struct SourceCase {
    const char* name;
    std::function<void(Devices&)> arrange;
    int steps;
    const char* expect;
};

TEST_F(Devices, PolledSourcesFollowTheirConditions) {
    // water turbine: flowing water directly above turns it on; a source does not
    place({0, 0, 0}, "duvidiz_hydroturbine:hydro_turbine_off");
    platform::write_node({0, 1, 0}, {"default:water_source"});
    // Twelve steps are a little over a second, enough for a check that runs once a second to
    // happen at least once.
    step(12);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_hydroturbine:hydro_turbine_off");
    platform::write_node({0, 1, 0}, {"default:water_flowing"});
    platform::write_node({1, 1, 0}, {"default:water_source"});  // keeps the flowing water fed
    step(12);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_hydroturbine:hydro_turbine_on");
    platform::write_node({1, 1, 0}, {"air"});
    platform::write_node({0, 1, 0}, {"air"});
    step(100);  // the water left around recedes
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_hydroturbine:hydro_turbine_off");

    // blinking plant: toggles every 3 s; right-clicks deactivate and reactivate it
    place({4, 0, 0}, "duvidiz_blinkyplant:blinky_plant_off");
    step(32);
    const std::string first = name_at({4, 0, 0});
    // Thirty steps are one full period of 3 s, so exactly one toggle lies between the two
    // readings. Comparing with the first reading keeps the test independent of the form the plant
    // was in.
    step(30);
    EXPECT_NE(name_at({4, 0, 0}), first);
    // Sets the on form directly, so that the right-click meets a known state. The name without a
    // suffix is the deactivated form, and 32 further steps, longer than a period, must leave it
    // alone.
    platform::write_node({4, 0, 0}, {"duvidiz_blinkyplant:blinky_plant_on"});
    right_click({4, 0, 0});
    EXPECT_EQ(name_at({4, 0, 0}), "duvidiz_blinkyplant:blinky_plant");
    step(32);
    EXPECT_EQ(name_at({4, 0, 0}), "duvidiz_blinkyplant:blinky_plant");
    right_click({4, 0, 0});
    EXPECT_EQ(name_at({4, 0, 0}), "duvidiz_blinkyplant:blinky_plant_off");
    EXPECT_EQ(platform::node_drops("duvidiz_blinkyplant:blinky_plant"),
              std::vector<std::string>{"duvidiz_blinkyplant:blinky_plant_off 1"});
}

TEST_F(Devices, SolarPanelTurnsOnAtLight12AndOffAt11) {
    t_.server().world_state().time_of_day = 0;  // night: only the lamp lights the panel
    platform::write_node({0, 0, 0}, {"duvidiz_lamp:lamp_on"});
    place({2, 0, 0}, "duvidiz_solarpanel:solar_panel_off", 1);
    // The lamp gives 14 and light loses one level per node, so two nodes away the panel gets 12.
    // Asserting it first separates a fault in the light from one in the panel.
    ASSERT_EQ(light({2, 0, 0}), 12);
    step(12);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_solarpanel:solar_panel_on");
    EXPECT_EQ(platform::read_node({2, 0, 0}).param2, 1);
    // Moves the light one node further off: 14 less 3 is 11, just under the level the panel needs.
    platform::write_node({-1, 0, 0}, {"duvidiz_lamp:lamp_on"});
    platform::write_node({0, 0, 0}, {"air"});
    ASSERT_EQ(light({2, 0, 0}), 11);
    step(12);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_solarpanel:solar_panel_off");
}

TEST_F(Devices, TheInvertingTorchGoesOutWhilePowerReachesItsWall) {
    // A torch on the floor (WallSide 1): its first input is two below it.
    place({0, 1, 0}, "duvidiz_torch:zintra_torch_on", 1);
    place({1, 1, 0}, wire_item);
    place({2, 1, 0}, "duvidiz_lamp:lamp_off");
    step(3);
    EXPECT_EQ(name_at({2, 1, 0}), "duvidiz_lamp:lamp_on");                  // powered from its placing
    // The torch stands at y 1 on the floor at y 0, so its input is read at y -1. Nothing needs to
    // signal the torch; it finds the powered node when it next polls.
    platform::write_node({0, -1, 0}, {"duvidiz_extrawires:crossover_10"});  // either wire on counts
    step(12);
    EXPECT_EQ(name_at({0, 1, 0}), "duvidiz_torch:zintra_torch_off");
    step(2);
    EXPECT_EQ(name_at({2, 1, 0}), "duvidiz_lamp:lamp_off");
    platform::write_node({0, -1, 0}, {"air"});
    // Twelve steps for the torch to poll and two for its signal to pass the wire and reach the
    // lamp, the same times as used above for going out.
    step(14);
    EXPECT_EQ(name_at({0, 1, 0}), "duvidiz_torch:zintra_torch_on");
    EXPECT_EQ(name_at({2, 1, 0}), "duvidiz_lamp:lamp_on");
}

TEST_F(Devices, APressurePlateHoldsWhileSomethingLiesOnIt) {
    place({1, 0, 0}, wire_item);
    place({2, 0, 0}, "duvidiz_lamp:lamp_off");
    place({0, 0, 0}, "duvidiz_pressureplates:pressure_plate_stone_off");
    step(2);
    const auto item = platform::spawn_dropped_item({0, -0.4, 0}, "default:dirt");
    // Running the timer handler by hand shows the plate switching on before any step has passed.
    // The release further down is left to the plate's own timer during the steps.
    platform::lookup_node_def("duvidiz_pressureplates:pressure_plate_stone_off")->on_timer({0, 0, 0}, 0.1);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_pressureplates:pressure_plate_stone_on");
    step(3);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_lamp:lamp_on");
    platform::remove_object(item);
    step(4);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_pressureplates:pressure_plate_stone_off");
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_lamp:lamp_off");
}

TEST_F(Devices, ThePowerPlantSignalsOnPlacingAndDigging) {
    place({1, 0, 0}, wire_item);
    place({2, 0, 0}, "duvidiz_lamp:lamp_off");
    place({0, 0, 0}, "duvidiz_powerplant:power_plant");
    step(2);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_lamp:lamp_on");
    // The plant has no off form to fall back to, so the lamp can only go out if removing the node
    // sends an off signal.
    dig({0, 0, 0});
    step(2);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_lamp:lamp_off");
}

// A param2 value and the offset from the button or lever to its receiver, two nodes away behind
// the wall.
struct ReceiverCase {
    int param2;
    Position place;
};

TEST_F(Devices, ButtonsAndLeversGetReceiversBehindTheirWallWithoutSpareWires) {
    // The last case has param2 5 and expects the same place as 1, since 5 mod 4 is 1. The base
    // (10,0,10) shows that the result is relative: param2 2 gives (10,0,8).
    const ReceiverCase cases[] = {{0, {0, 0, 2}}, {1, {2, 0, 0}}, {2, {0, 0, -2}}, {3, {-2, 0, 0}}, {5, {2, 0, 0}}};
    for (const auto& c : cases) {
        EXPECT_EQ(zintra::receiver_get_pos_from_rcpt({10, 0, 10}, c.param2), (Position{10, 0, 10} + c.place))
            << c.param2;
        const RuleVec rules =
            zintra::flattenrules(zintra::zintra().rules.buttonlike_get({"x", 0, std::uint8_t(c.param2)}));
        // The button's own rules must contain the same offset as the receiver's place, or its
        // signal would not reach the receiver through the wall.
        EXPECT_NE(std::find(rules.begin(), rules.end(), zintra::offset(int(c.place.x), 0, int(c.place.z))),
                  rules.end());
    }
    // A lever facing +x, a wall block, a wire behind it, and a lamp beyond.
    int drops = 0;
    // Counts the stacks handed over as drops, so that a wire dropped while wire and receiver are
    // exchanged would show up in the total.
    platform::set_node_drops_handler([&](const Position&, const std::vector<platform::StackValue>& d,
                                         platform::ObjectHandle) { drops += int(d.size()); });
    platform::write_node({1, 0, 0}, {"default:stone"});
    place({2, 0, 0}, wire_item);
    place({3, 0, 0}, "duvidiz_lamp:lamp_off");
    // The wire has to be there already, because placing the lever is what turns it into a
    // receiver; the receiver takes the lever's param2.
    place({0, 0, 0}, "duvidiz_walllever:wall_lever_off", 1);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_receiver:receiver_off");
    EXPECT_EQ(platform::read_node({2, 0, 0}).param2, 1);
    punch({0, 0, 0});
    step(3);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_receiver:receiver_on");
    EXPECT_EQ(name_at({3, 0, 0}), "duvidiz_lamp:lamp_on");
    dig({0, 0, 0});
    EXPECT_TRUE(name_at({2, 0, 0}).starts_with("duvidiz:wire_"));
    step(3);
    EXPECT_EQ(name_at({3, 0, 0}), "duvidiz_lamp:lamp_off");
    EXPECT_EQ(drops, 1);  // the lever only

    // A button: pressed, and back a second later; a second punch changes nothing.
    place({0, 0, 0}, "duvidiz_button:button_off", 1);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_receiver:receiver_off");
    punch({0, 0, 0});
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_button:button_on");
    // The pressed form has no punch handler at all, which is how a second punch is kept from doing
    // anything.
    EXPECT_FALSE(platform::lookup_node_def("duvidiz_button:button_on")->on_punch);
    step(3);
    EXPECT_EQ(name_at({3, 0, 0}), "duvidiz_lamp:lamp_on");
    // With the three steps before, 13 have passed since the punch, more than the second the button
    // stays pressed. The lamp follows after the signal has travelled again.
    step(10);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_button:button_off");
    step(3);
    EXPECT_EQ(name_at({3, 0, 0}), "duvidiz_lamp:lamp_off");
    dig({2, 0, 0});  // a receiver dug by hand drops its wire
    EXPECT_EQ(drops, 2);
}

struct NoteCase {
    const char* below;
    int note;
    const char* sound;
};

TEST_F(Devices, TheNodeBelowChoosesTheNoteBlocksInstrument) {
    // Over air and dirt the note picks the pitch, from 0 for csharp to 11 for c; the other nodes
    // listed give percussion. Note 12 is past the end and gives an empty name.
    const NoteCase cases[] = {{"air", 0, "duvidiz_noteblock_csharp"},
                              {"air", 11, "duvidiz_noteblock_c"},
                              {"default:dirt", 5, "duvidiz_noteblock_fsharp"},
                              {"default:stone", 3, "duvidiz_noteblock_kick"},
                              {"default:glass", 0, "duvidiz_noteblock_hihat"},
                              {"default:chest", 0, "duvidiz_noteblock_snare"},
                              {"default:tree", 0, "duvidiz_noteblock_crash"},
                              {"default:wood", 0, "duvidiz_noteblock_litecrash"},
                              {"air", 12, ""}};
    for (const auto& c : cases) {
        platform::write_node({0, -1, 0}, {c.below});
        EXPECT_EQ(zintra::noteblock_sound({0, 0, 0}, c.note), c.sound) << c.below << " " << c.note;
    }
    // Placed with param2 7 but read back as 0: the block keeps its note in param2, so placing must
    // not leave a facing there. Eleven punches reach 11 and the twelfth wraps to 0.
    place({3, 0, 0}, "duvidiz_noteblock:noteblock", 7);
    EXPECT_EQ(platform::read_node({3, 0, 0}).param2, 0);
    for (int i = 0; i < 11; ++i) punch({3, 0, 0});
    EXPECT_EQ(platform::read_node({3, 0, 0}).param2, 11);
    punch({3, 0, 0});
    EXPECT_EQ(platform::read_node({3, 0, 0}).param2, 0);
}

TEST_F(Devices, RemovestonesVanishAndGhoststonesOpenWhilePowered) {
    place({0, 0, 0}, "duvidiz_switch:zintra_switch_off");
    place({1, 0, 0}, "duvidiz_random:ghoststone");
    // Only the first ghoststone touches the switch, so this one opens only if ghoststones pass the
    // signal on.
    place({2, 0, 0}, "duvidiz_random:ghoststone");
    place({0, 0, 1}, wire_item);
    place({0, 0, 2}, "duvidiz_random:removestone");
    step(2);
    punch({0, 0, 0});
    step(2);
    EXPECT_EQ(name_at({1, 0, 0}), "duvidiz_random:ghoststone_active");
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_random:ghoststone_active");
    EXPECT_EQ(name_at({0, 0, 2}), "air");
    EXPECT_EQ(name_at({0, 0, 1}), "duvidiz:wire_00010000_on");  // its arm to the stone went with it
    punch({0, 0, 0});
    step(2);
    EXPECT_EQ(name_at({2, 0, 0}), "duvidiz_random:ghoststone");
}

TEST_F(Devices, DelayersRepeatTheirInputAfterTheirDelay) {
    const double delays[] = {0.1, 0.3, 0.5, 1.0};
    for (int step_number = 1; step_number <= 4; ++step_number) {
        // Rows three nodes apart keep the four circuits from touching each other.
        const double z = step_number * 3;
        place({0, 0, z}, "duvidiz_switch:zintra_switch_off");
        place({1, 0, z}, "duvidiz_delayer:delayer_off_1", 0);
        // Each punch moves the delayer to its next setting, so setting 3 takes two punches from
        // the first.
        for (int i = 1; i < step_number; ++i) punch({1, 0, z});
        ASSERT_EQ(name_at({1, 0, z}), "duvidiz_delayer:delayer_off_" + std::to_string(step_number));
        place({2, 0, z}, "duvidiz_lamp:lamp_off");
        t_.server().step(0.25);
        punch({0, 0, z});
        // the delayer takes its input on the second step, its output follows after its delay
        int steps = 0;
        // The cap of 20 steps ends the loop if the lamp never lights, and the count then fails the
        // comparison below.
        while (name_at({2, 0, z}) != "duvidiz_lamp:lamp_on" && steps < 20) {
            t_.server().step(0.25);
            ++steps;
        }
        // The delay is rounded up to whole steps of 0.25 s: 0.3 s takes 2, giving 2 + 2 + 1 + 1 =
        // 6, and 1.0 s takes 4, giving 8. The small amount subtracted keeps an exact quotient from
        // being rounded up to one step more.
        const int expected = 2 + int(std::ceil(delays[step_number - 1] / 0.25 - 1e-9)) + 1 + 1;
        EXPECT_EQ(steps, expected) << step_number;
        EXPECT_EQ(name_at({1, 0, z}), "duvidiz_delayer:delayer_on_" + std::to_string(step_number));
    }
}

TEST_F(Devices, SpecialWiresPassSignalsOnlyAlongTheirRules) {
    // A crossover: x signal lights wire 1 only; a z signal then lights both.
    place({0, 0, 0}, "duvidiz_extrawires:crossover_off");
    place({-1, 0, 0}, "duvidiz_switch:zintra_switch_off");
    place({1, 0, 0}, "duvidiz_lamp:lamp_off");
    place({0, 0, -1}, "duvidiz_switch:zintra_switch_off");
    place({0, 0, 1}, "duvidiz_lamp:lamp_off");
    step(2);
    punch({-1, 0, 0});
    step(2);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_extrawires:crossover_01");
    EXPECT_EQ(name_at({1, 0, 0}), "duvidiz_lamp:lamp_on");
    EXPECT_EQ(name_at({0, 0, 1}), "duvidiz_lamp:lamp_off");
    punch({0, 0, -1});
    step(2);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_extrawires:crossover_on");
    // Switching x off while both wires are on must clear only its own half: crossover_on becomes
    // crossover_10 and the z lamp stays lit.
    punch({-1, 0, 0});
    step(2);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_extrawires:crossover_10");
    EXPECT_EQ(name_at({1, 0, 0}), "duvidiz_lamp:lamp_off");
    EXPECT_EQ(name_at({0, 0, 1}), "duvidiz_lamp:lamp_on");

    // Corner and T-junction rules by facing; the insulated wire's by axis.
    using zintra::offset;
    // Going from param2 0 to 3 turns both arms by a quarter: -z becomes +x, and -x becomes -z.
    EXPECT_EQ(zintra::flattenrules(zintra::corner_get_rules({"c", 0, 0})),
              (RuleVec{offset(0, 0, -1), offset(-1, 0, 0)}));
    EXPECT_EQ(zintra::flattenrules(zintra::corner_get_rules({"c", 0, 3})),
              (RuleVec{offset(1, 0, 0), offset(0, 0, -1)}));
    EXPECT_EQ(zintra::flattenrules(zintra::tjunction_get_rules({"t", 0, 1})),
              (RuleVec{offset(0, 0, -1), offset(-1, 0, 0), offset(0, 0, 1)}));
    EXPECT_EQ(zintra::flattenrules(zintra::insulated_wire_get_rules({"i", 0, 3})),
              (RuleVec{offset(0, 0, 1), offset(0, 0, -1)}));

    // The crystal block conducts to all six faces, upward too.
    place({5, 0, 0}, "duvidiz_switch:zintra_switch_off");
    place({6, 0, 0}, "default:mese");
    // Stacked on the first block and away from the switch, so the lamp beside it lights only if
    // the signal climbs.
    place({6, 1, 0}, "default:mese");
    place({7, 1, 0}, "duvidiz_lamp:lamp_off");
    step(2);
    punch({5, 0, 0});
    step(2);
    EXPECT_EQ(name_at({6, 1, 0}), "duvidiz_extrawires:mese_powered");
    EXPECT_EQ(name_at({7, 1, 0}), "duvidiz_lamp:lamp_on");
    EXPECT_EQ(platform::node_drops("duvidiz_extrawires:mese_powered"), std::vector<std::string>{"default:mese"});
}

TEST_F(Devices, VerticalWiresTakeTheirFormsInAColumn) {
    // Each placing must also update the neighbours, as the column grows upward. A middle piece and
    // a lone one share the name vertical_off, so digging the middle turns both ends back into that
    // form.
    for (double y : {0, 1, 2}) place({0, y, 0}, "duvidiz_extrawires:vertical_off");
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_extrawires:vertical_bottom_off");
    EXPECT_EQ(name_at({0, 1, 0}), "duvidiz_extrawires:vertical_off");
    EXPECT_EQ(name_at({0, 2, 0}), "duvidiz_extrawires:vertical_top_off");
    dig({0, 1, 0});
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz_extrawires:vertical_off");
    EXPECT_EQ(name_at({0, 2, 0}), "duvidiz_extrawires:vertical_off");
    EXPECT_EQ(platform::node_drops("duvidiz_extrawires:vertical_top_on"),
              std::vector<std::string>{"duvidiz_extrawires:vertical_off"});
}

TEST_F(Devices, MaterialsAndWireRecipes) {
    const auto cooked = [](const char* item) {
        return platform::stack_to_text(
            platform::craft_result(platform::CraftQuery{"cooking", 1, {platform::make_stack(item)}}).first.item);
    };
    EXPECT_EQ(cooked("default:sapling"), "duvidiz_materials:glue 2");
    EXPECT_EQ(cooked("duvidiz_materials:glue"), "duvidiz_materials:fiber 6");
    // Takes nine cells row by row for a grid three wide, with an empty string as an empty cell. In
    // the last recipe the wires are cells 0, 3 and 6, which form the left column.
    const auto crafted = [](std::vector<std::string> cells) {
        std::vector<platform::StackValue> grid;
        for (const auto& c : cells) grid.push_back(c.empty() ? platform::StackValue{} : platform::make_stack(c));
        return platform::stack_to_text(platform::craft_result(platform::CraftQuery{"normal", 3, grid}).first.item);
    };
    const std::string ins = "duvidiz_insulated:insulated_off";
    EXPECT_EQ(crafted({ins, ins, "", "", "", "", "", "", ""}), "duvidiz_extrawires:crossover_off");
    EXPECT_EQ(crafted({"duvidiz_extrawires:crossover_off", "", "", "", "", "", "", "", ""}), ins + " 2");
    EXPECT_EQ(crafted({wire_item, "", "", wire_item, "", "", wire_item, "", ""}), "duvidiz_extrawires:vertical_off 3");
}

}  // namespace
