#pragma once
// A server whose loaded map is the 3x3x3 blocks covering -16..31 on each axis, all air,
// with nothing loaded around it: open sky above y 31. Nodes of every light behaviour are
// defined by a module, so they come back after a restart.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace frostvale_test {

inline void define_light_nodes() {
    platform::define_node("t:stone", {});
    platform::NodeDef glass;
    glass.param1_mode = "light";
    glass.passes_sunlight = true;
    platform::define_node("t:glass", glass);
    platform::NodeDef leaves;  // lets light in but dims sunlight
    leaves.param1_mode = "light";
    platform::define_node("t:leaves", leaves);
    platform::NodeDef torch = glass;
    torch.light_source = 13;
    torch.walkable = false;
    platform::define_node("t:torch", torch);
    platform::NodeDef star = glass;
    star.light_source = 14;
    platform::define_node("t:star", star);
    platform::NodeDef lamp;  // a solid cube that glows, as a burning furnace does
    lamp.light_source = 8;
    platform::define_node("t:lamp", lamp);
}

inline std::vector<engine::ModuleEntry> light_modules() { return {{"t", {}, define_light_nodes}}; }

class LightFixture : public ::testing::Test {
protected:
    static constexpr int lo = -16, hi = 31;
    static constexpr double noon = 0.5, midnight = 0.0;

    LightFixture() : t_(light_modules()) { create_blocks(); }

    engine::Server& server() { return t_.server(); }
    engine::Map& map() { return server().map(); }

    void create_blocks() {
        for (int z = -1; z <= 1; ++z)
            for (int y = -1; y <= 1; ++y)
                for (int x = -1; x <= 1; ++x) map().create_block({x, y, z});
    }

    // Light at the node, -1 where there is none.
    int light(int x, int y, int z, std::optional<double> time = noon) {
        return platform::node_light({double(x), double(y), double(z)}, time).value_or(-1);
    }
    void put(int x, int y, int z, const std::string& name) {
        platform::write_node({double(x), double(y), double(z)}, {name});
    }

    // Fills the box (corners included) through one buffer commit.
    void fill(engine::NodePos a, engine::NodePos b, const std::string& name) {
        platform::VoxelBuffer buffer;
        const auto [min_edge, max_edge] = platform::load_region(buffer, to_pos(a), to_pos(b));
        const auto area = platform::make_voxel_area(min_edge, max_edge);
        auto ids = platform::get_content_ids(buffer);
        const auto id = platform::node_content_id(name);
        for (int z = a.z; z <= b.z; ++z)
            for (int y = a.y; y <= b.y; ++y)
                for (int x = a.x; x <= b.x; ++x) ids[area.index(x, y, z)] = id;
        platform::set_content_ids(buffer, ids);
        platform::commit_region(buffer);
    }
    // A stone shell around the box, which is left holding air.
    void sealed_room(engine::NodePos a, engine::NodePos b) {
        fill({a.x - 1, a.y - 1, a.z - 1}, {b.x + 1, b.y + 1, b.z + 1}, "t:stone");
        fill(a, b, "air");
    }

    static platform::Position to_pos(engine::NodePos p) { return {double(p.x), double(p.y), double(p.z)}; }

    TestServer t_;
};

}  // namespace frostvale_test
