#pragma once
// A server with the base module and the circuits core, a small source and lamp of the tests'
// own, and helpers to place, dig and step as the platform would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/rules/digging.hpp"
#include "engine/rules/placing.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace circuit_test {

using platform::NodeRecord;
using platform::Position;
namespace zintra = mods::zintra;

// What the test lamp was told, in order: "on", "off", or "change:<state>".
struct LampLog {
    std::vector<std::string> calls;
};
inline LampLog& lamp_log() { return platform::module_state<LampLog>(); }

// "test:source_off"/"_on": a receptor with the default rules. "test:lamp_off"/"_on": an
// effector that swaps to its twin, and logs its calls. "test:gate": an effector with only a
// change action.
inline void load_test_devices() {
    for (bool on : {false, true}) {
        platform::NodeDef def;
        def.description = "Test source";
        zintra::Receptor receptor;
        receptor.state = on ? "on" : "off";
        zintra::define_circuit_node(on ? "test:source_on" : "test:source_off", def, zintra::Duvidiz{receptor, {}, {}});
    }
    for (bool on : {false, true}) {
        platform::NodeDef def;
        def.description = "Test lamp";
        zintra::Effector effector;
        effector.action_on = [](const Position& pos, const NodeRecord& node, const zintra::Rule&) {
            lamp_log().calls.push_back("on");
            platform::swap_node_keep_meta(pos, {"test:lamp_on", node.param1, node.param2});
        };
        effector.action_off = [](const Position& pos, const NodeRecord& node, const zintra::Rule&) {
            lamp_log().calls.push_back("off");
            platform::swap_node_keep_meta(pos, {"test:lamp_off", node.param1, node.param2});
        };
        effector.action_change = [](const Position&, const NodeRecord&, const zintra::ChangeInput&,
                                    const std::string& state) { lamp_log().calls.push_back("change:" + state); };
        zintra::define_circuit_node(on ? "test:lamp_on" : "test:lamp_off", def, zintra::Duvidiz{{}, effector, {}});
    }
    platform::NodeDef gate;
    zintra::Effector change_only;
    change_only.action_change = [](const Position&, const NodeRecord&, const zintra::ChangeInput& input,
                                   const std::string& state) {
        lamp_log().calls.push_back("change:" + state +
                                   (std::holds_alternative<zintra::RuleList>(input) ? ":list" : ""));
    };
    zintra::define_circuit_node("test:gate", gate, zintra::Duvidiz{{}, change_only, {}});
}

inline std::vector<engine::ModuleEntry> circuit_modules() {
    return {{"default", {}, mods::load_default},
            {"duvidiz", {}, mods::load_duvidiz},
            {"test_devices", {}, load_test_devices}};
}

// The core and every device module, as the game loads them.
inline std::vector<engine::ModuleEntry> device_modules() {
    return {{"default", {}, mods::load_default},
            {"duvidiz", {}, mods::load_duvidiz},
            {"duvidiz_materials", {}, mods::load_duvidiz_materials},
            {"duvidiz_insulated", {}, mods::load_duvidiz_insulated},
            {"duvidiz_extrawires", {}, mods::load_duvidiz_extrawires},
            {"duvidiz_switch", {}, mods::load_duvidiz_switch},
            {"duvidiz_torch", {}, mods::load_duvidiz_torch},
            {"duvidiz_blinkyplant", {}, mods::load_duvidiz_blinkyplant},
            {"duvidiz_powerplant", {}, mods::load_duvidiz_powerplant},
            {"duvidiz_solarpanel", {}, mods::load_duvidiz_solarpanel},
            {"duvidiz_hydroturbine", {}, mods::load_duvidiz_hydroturbine},
            {"duvidiz_pressureplates", {}, mods::load_duvidiz_pressureplates},
            {"duvidiz_button", {}, mods::load_duvidiz_button},
            {"duvidiz_walllever", {}, mods::load_duvidiz_walllever},
            {"duvidiz_receiver", {}, mods::load_duvidiz_receiver},
            {"duvidiz_lamp", {}, mods::load_duvidiz_lamp},
            {"duvidiz_lightstone", {}, mods::load_duvidiz_lightstone},
            {"duvidiz_noteblock", {}, mods::load_duvidiz_noteblock},
            {"duvidiz_random", {}, mods::load_duvidiz_random},
            {"duvidiz_delayer", {}, mods::load_duvidiz_delayer},
            {"duvidiz_gates", {}, mods::load_duvidiz_gates},
            {"test_devices", {}, load_test_devices}};
}

constexpr const char* wire_item = "duvidiz:wire_00000000_off";

class Circuit : public ::testing::Test {
protected:
    explicit Circuit(std::vector<engine::ModuleEntry> modules = circuit_modules()) : t_(std::move(modules)) {
        load_blocks();
        warm_up();
    }

    // A loaded all-air box of blocks around the origin: x -32..47, y -16..31, z -32..31.
    void load_blocks() {
        for (int bx = -2; bx <= 2; ++bx)
            for (int by = -1; by <= 1; ++by)
                for (int bz = -2; bz <= 1; ++bz) t_.server().map().create_block({bx, by, bz});
    }

    // The platform's place of a node item at pos, against the node below.
    void place(const Position& pos, const std::string& item, std::optional<int> param2 = {}) {
        platform::PointedTarget pointed;
        pointed.kind = platform::PointedTarget::Kind::node;
        pointed.under = pos;
        pointed.above = pos + Position{0, 1, 0};
        if (platform::read_node(pos).name != "air") {
            pointed.under = pos - Position{0, 1, 0};
            pointed.above = pos;
        }
        engine::place_node(t_.server(), platform::make_stack(item), {}, pointed, param2);
    }
    void dig(const Position& pos) { engine::dig_as_world(t_.server(), pos); }

    // Steps of 0.1 s.
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) t_.server().step(0.1);
    }
    // Runs steps until the queue's start-up delay is over.
    void warm_up() {
        while (zintra::zintra().queue.startup_counter() < DUVIDIZ_RESUMETIME) t_.server().step(0.1);
    }

    std::string name_at(const Position& pos) { return platform::read_node(pos).name; }

    // Places a source, a row of n wires along +x and a lamp: source at x 0, lamp at x n + 1.
    void line(int n, int y = 0) {
        for (int x = 1; x <= n; ++x) place({double(x), double(y), 0}, wire_item);
        place({0, double(y), 0}, "test:source_off");
        place({double(n + 1), double(y), 0}, "test:lamp_off");
    }
    void switch_source(const Position& pos, bool on) {
        platform::swap_node_keep_meta(pos, {on ? "test:source_on" : "test:source_off", 0, 0});
        on ? zintra::receptor_on(pos) : zintra::receptor_off(pos);
    }

    frostvale_test::TestServer t_;
};

}  // namespace circuit_test
