#pragma once
// A flat test world for the physics: stone up to y = 0 and air above over blocks -1..0 on each
// axis (nodes -16..15), with a few node types that fall, hang, burn and drown. The parts of the
// step are driven directly, so nothing else (the active area) loads or unloads blocks.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/world/world_step.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace physics_test {

using platform::Position;

inline engine::ModuleEntry physics_nodes() {
    return {"physics_nodes", {}, [] {
                platform::define_node("t:stone", {});
                platform::NodeDef sand;
                sand.groups.set("falling_node", 1);
                platform::define_node("t:sand", sand);
                platform::NodeDef grass;
                grass.walkable = false;
                grass.replaceable = true;
                platform::define_node("t:grass", grass);
                platform::NodeDef torch;
                torch.walkable = false;
                torch.param2_mode = "wallmounted";
                torch.groups.set("attached_node", 1);
                platform::define_node("t:torch", torch);
                platform::NodeDef flower;  // stands on the floor, whatever its param2
                flower.walkable = false;
                flower.groups.set("attached_node", 1);
                platform::define_node("t:flower", flower);
                platform::NodeDef lava;
                lava.walkable = false;
                lava.liquid_kind = "source";
                lava.damage_per_second = 8;
                platform::define_node("t:lava", lava);
                platform::NodeDef water;
                water.walkable = false;
                water.liquid_kind = "source";
                water.drowning = 1;
                water.replaceable = true;
                platform::define_node("t:water", water);
            }};
}

class PhysicsFixture : public ::testing::Test {
protected:
    explicit PhysicsFixture(std::vector<std::pair<std::string, std::string>> settings = {})
        : t_({physics_nodes()}, frostvale_test::fresh_world_dir(), std::move(settings)) {
        map().set_block_source({});  // no terrain: new blocks are air
        map().set_generator([](engine::MapBlock&) {});
        flatten();
    }

    engine::Server& server() { return t_.server(); }
    engine::Map& map() { return server().map(); }
    engine::Objects& objects() { return server().objects(); }

    // Loads nodes -16..15 on each axis and makes them stone up to y = 0, air above.
    void flatten() {
        map().emerge_area({-16, -16, -16}, {15, 15, 15});
        const auto stone = server().registry().content_id("t:stone");
        for (const engine::BlockPos& bp : map().loaded_blocks()) {
            engine::MapBlock* block = map().block(bp);
            block->meta.clear();
            block->timers.clear();
            block->stored_objects.clear();
            for (int i = 0; i < engine::block_volume; ++i) {
                const int y = bp.y * engine::block_size + engine::offset_of_index(i).y;
                block->content[i] = y <= 0 ? stone : engine::content_air;
                block->param1[i] = block->param2[i] = 0;
            }
        }
    }

    // Runs the object and player parts of server steps of 0.1 s for `seconds`, with the clock.
    void run(double seconds) {
        constexpr double step = 0.1;
        for (int i = 0; i < static_cast<int>(seconds / step + 0.5); ++i) {
            server().world_state().game_time += step;
            engine::step_objects(server(), step);
            engine::step_players(server(), step);
        }
    }

    engine::PlayerRecord& join(const std::string& name, Position at) {
        auto& player = objects().create_player(name);
        player.position = at;
        objects().set_online(player, true);
        return player;
    }

    std::string node_at(Position p) { return platform::read_node(p).name; }

    frostvale_test::TestServer t_;
};

}  // namespace physics_test
