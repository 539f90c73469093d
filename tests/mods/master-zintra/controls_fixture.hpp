/*
 * Boots a server, lays the floor and steps past the circuit queue's start-up delay before a test
 * body begins. The player helpers go through the engine's player actions, while place and
 * switch_source act for the world. They all work on the one server in t_, so chat, inventories and
 * metadata carry over from call to call within a test. A player must join before another helper
 * names them.
 */
#pragma once
// The circuits core with the tests' source and lamp, the detectors and the command block, on a
// stone floor at y -1; players who join, place, chat and submit forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "mods/master-zintra/duvidiz_commandblock/commandblock.hpp"
#include "mods/master-zintra/duvidiz_detector/detector.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace controls_test {

using namespace circuit_test;
namespace actions = engine::actions;

// test_devices defines its nodes through the circuit core, so it stands after duvidiz.
inline std::vector<engine::ModuleEntry> control_modules() {
    return {{"default", {}, mods::load_default},
            {"duvidiz", {}, mods::load_duvidiz},
            {"test_devices", {}, load_test_devices},
            {"duvidiz_detector", {}, mods::load_duvidiz_detector},
            {"duvidiz_commandblock", {}, mods::load_duvidiz_commandblock}};
}

class Controls : public ::testing::Test {
protected:
    // A derived fixture may pass its own modules, but they must include default for the floor's
    // stone and the circuit core for the queue waited on below.
    explicit Controls(std::vector<engine::ModuleEntry> modules = control_modules()) : t_(std::move(modules)) {
        // Blocks are 16 nodes wide, so this covers x -32..47, y -16..31 and z -32..31. It comes
        // before the floor, which spans -20..20 in x and z and must lie inside it.
        for (int bx = -2; bx <= 2; ++bx)
            for (int by = -1; by <= 1; ++by)
                for (int bz = -2; bz <= 1; ++bz) server().map().create_block({bx, by, bz});
        for (int x = -20; x <= 20; ++x)
            for (int z = -20; z <= 20; ++z) platform::write_node({double(x), -1, double(z)}, {"default:stone"});
        while (zintra::zintra().queue.startup_counter() < DUVIDIZ_RESUMETIME) server().step(0.1);
    }

    engine::Server& server() { return t_.server(); }
    // The lookup is dereferenced unchecked, so the name must belong to a player the server knows.
    engine::PlayerRecord& record(const std::string& name) { return *server().objects().player_by_name(name); }

    // Uses EXPECT because ASSERT cannot stand in a function that returns a value.
    platform::ObjectHandle join(const std::string& name, const Position& feet) {
        const auto result = actions::join(server(), name);
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_TRUE(actions::move_to(server(), name, feet).ok);
        return record(name).handle;
    }
    void grant(const std::string& name, const std::string& privilege) { record(name).privileges.insert(privilege); }

    // The player places the item on the floor at (x, 0, z).
    void place_as(const std::string& player, double x, double z, const std::string& item) {
        // Overwrites slot 1 of the main list and wields it. The item is then aimed at the top face
        // of the floor node at y -1, so it lands at y 0. A failed ASSERT leaves only this helper,
        // not the calling test.
        platform::set_slot(*platform::player_inventory(record(player).handle), "main", 1, item);
        ASSERT_TRUE(actions::wield(server(), player, 1).ok);
        const auto result = actions::place(server(), player, {x, -1, z}, {0, 1, 0});
        ASSERT_TRUE(result.ok) << result.message;
    }
    // The player digs with a steel pick.
    void dig_as(const std::string& player, const Position& pos) {
        platform::set_slot(*platform::player_inventory(record(player).handle), "main", 2, "default:pick_steel");
        ASSERT_TRUE(actions::wield(server(), player, 2).ok);
        // The result is not checked, since tests also dig where a refusal is expected; they read
        // the node afterwards.
        actions::dig(server(), player, pos);
    }
    // The world places the item at pos, with no placer.
    void place(const Position& pos, const std::string& item) {
        platform::PointedTarget pointed;
        pointed.kind = platform::PointedTarget::Kind::node;
        // The node below is the one pointed at and pos the one filled, without a check that pos is
        // free.
        pointed.under = pos - Position{0, 1, 0};
        pointed.above = pos;
        engine::place_node(server(), platform::make_stack(item), {}, pointed, std::nullopt);
    }

    std::vector<std::string> chat(const std::string& player) {
        std::vector<std::string> lines;
        for (const auto& l : record(player).view.chat.entries()) lines.push_back(l.text);
        return lines;
    }
    // Reaches online players only; one who has left keeps the old lines.
    void clear_chat() {
        for (auto* p : server().objects().online_players()) p->view.chat.clear();
    }
    // Clears every online player's chat, not just the speaker's, so chat() of another player
    // afterwards shows what this line caused.
    std::vector<std::string> say(const std::string& player, const std::string& line) {
        clear_chat();
        actions::chat(server(), player, line);
        return chat(player);
    }
    void submit(const std::string& player, const Position& pos, const platform::FormFields& fields) {
        ASSERT_TRUE(actions::place(server(), player, pos, {0, 1, 0}).ok);  // opens the node's form
        // The result is ok even when the block ignores the fields, as with a stranger's edit, so a
        // test must read the metadata to see whether anything changed.
        const auto result = actions::submit_form(server(), player, fields);
        ASSERT_TRUE(result.ok) << result.message;
    }

    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) server().step(0.1);
    }
    void switch_source(const Position& pos, bool on) {
        // The swap only changes the node; the receptor call after it is what tells the circuit
        // core. Both are needed, and in this order, so the core finds the new state in place.
        platform::swap_node_keep_meta(pos, {on ? "test:source_on" : "test:source_off", 0, 0});
        on ? zintra::receptor_on(pos) : zintra::receptor_off(pos);
    }
    static std::string name_at(const Position& pos) { return platform::read_node(pos).name; }
    static std::string meta(const Position& pos, const std::string& key) {
        return platform::get_text(platform::node_meta(pos), key);
    }

    frostvale_test::TestServer t_;
};

}  // namespace controls_test
