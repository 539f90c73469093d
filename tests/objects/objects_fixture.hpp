/*
 * Defines an entity type whose callbacks copy their arguments into a Probe kept in the entity's
 * own state. The type is defined in the constructor, so tests can spawn it at once by probe_name
 * and read the record back through probe(). Players are made directly in the engine's object
 * store, without a join.
 */
#pragma once
// A server with a probe entity type that records what its callbacks were given.
#include <cstdint>
#include <string>

#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "tests/support/test_server.hpp"

namespace objects_test {

inline const std::string probe_name = "test:probe";

struct Probe {
    std::string saved_text;
    // Starts at -1 so that an activation that never ran differs from one with age 0.
    std::int64_t age = -1;
    platform::Vector velocity_at_activation;
    int punches = 0;
    platform::ObjectHandle puncher;
    double since_last_punch = 0;
    platform::Vector punch_dir;
};

class ObjectsFixture : public ::testing::Test {
protected:
    ObjectsFixture() {
        platform::EntityType type;
        type.own_defaults = Probe{};
        type.on_activate = [](platform::EntityInstance& self, const std::string& saved, std::int64_t age) {
            auto& probe = std::any_cast<Probe&>(self.own);
            probe.saved_text = saved;
            probe.age = age;
            // Read during the callback, so it shows what was already set when activation began.
            probe.velocity_at_activation = platform::object_velocity(self.object);
        };
        type.on_punch = [](platform::EntityInstance& self, platform::ObjectHandle puncher, double since,
                           const platform::ToolCaps&, const platform::Vector& dir) {
            auto& probe = std::any_cast<Probe&>(self.own);
            ++probe.punches;
            // Only the count adds up; the other fields hold the latest punch.
            probe.puncher = puncher;
            probe.since_last_punch = since;
            probe.punch_dir = dir;
        };
        type.get_saved_text = [](platform::EntityInstance& self) {
            // The prefix marks text that went through this callback: "cargo" is saved as
            // "kept:cargo".
            return "kept:" + std::any_cast<Probe&>(self.own).saved_text;
        };
        platform::define_entity_type(probe_name, std::move(type));
    }

    engine::Objects& objects() { return server_.server().objects(); }

    // Null for a removed entity, for a player, and for an entity whose own state isn't a Probe.
    Probe* probe(platform::ObjectHandle handle) {
        auto* instance = platform::entity_record(handle);
        return instance ? std::any_cast<Probe>(&instance->own) : nullptr;
    }

    engine::PlayerRecord& online_player(const std::string& name, platform::Position pos = {}) {
        auto& player = objects().create_player(name);
        player.position = pos;
        // Without this the player exists in the store but radius searches leave it out.
        objects().set_online(player, true);
        return player;
    }

    frostvale_test::TestServer server_;
};

}  // namespace objects_test
