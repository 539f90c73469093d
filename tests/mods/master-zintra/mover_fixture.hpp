/*
 * Gives mover tests a running server whose map is ready before the first test line. The
 * constructor loads the modules, creates the blocks, steps until the circuit queue has counted up
 * its start-up time, and then lays the floor. The helpers write and read nodes through the
 * platform functions and move time on in steps of a tenth of a second.
 */
#pragma once
// The circuit test world (blocks x -32..143, y -16..31, z -32..31) with the push and pull
// engine and the movestones loaded, a stone floor at y -1 (x -32..140, z -20..20), and helpers
// to build rows and find moving stones.
#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz_movestones/movestones.hpp"
#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace mover_test {

using platform::NodeRecord;
using platform::Position;
using platform::Vector;
namespace zintra = mods::zintra;

inline std::vector<engine::ModuleEntry> mover_modules() {
    auto modules = circuit_test::circuit_modules();
    // The three go in at index 2, ahead of the rest of the circuit list, which must therefore hold
    // at least two entries.
    modules.insert(modules.begin() + 2, {{"duvidiz_extrawires", {}, mods::load_duvidiz_extrawires},
                                         {"duvidiz_mvps", {}, mods::load_duvidiz_mvps},
                                         {"duvidiz_movestones", {}, mods::load_duvidiz_movestones}});
    return modules;
}

class Movers : public ::testing::Test {
protected:
    Movers() : t_(mover_modules()) {
        // A block is 16 nodes wide, so blocks -2 to 8 cover x -32 to 143; positions outside read
        // as unloaded, which some tests rely on.
        for (int bx = -2; bx <= 8; ++bx)
            for (int by = -1; by <= 1; ++by)
                for (int bz = -2; bz <= 1; ++bz) t_.server().map().create_block({bx, by, bz});
        while (zintra::zintra().queue.startup_counter() < DUVIDIZ_RESUMETIME) step();
        for (int x = -32; x <= 140; ++x)
            for (int z = -20; z <= 20; ++z) platform::write_node({double(x), -1, double(z)}, {"default:stone"});
    }

    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) t_.server().step(0.1);
    }
    std::string name_at(const Position& pos) { return platform::read_node(pos).name; }
    // n nodes of `name` from `from` along dir.
    void row(const Position& from, const Vector& dir, int n, const std::string& name = "default:wood") {
        // row({-2, 5, 0}, {-1, 0, 0}, 5) fills x -2 down to -6. The nodes are written directly,
        // not placed.
        for (int i = 0; i < n; ++i) platform::write_node(from + dir * i, {name});
    }
    std::vector<platform::ObjectHandle> entities(const std::string& name) {
        std::vector<platform::ObjectHandle> found;
        // A handle without an entity record is passed over.
        for (auto h : t_.server().objects().all_entities())
            if (auto* e = platform::entity_record(h); e && e->name == name) found.push_back(h);
        return found;
    }
    platform::ObjectHandle join(const std::string& name, const Position& feet) {
        EXPECT_TRUE(engine::actions::join(t_.server(), name).ok);
        EXPECT_TRUE(engine::actions::move_to(t_.server(), name, feet).ok);
        return t_.server().objects().player_by_name(name)->handle;
    }

    frostvale_test::TestServer t_;
};

}  // namespace mover_test
