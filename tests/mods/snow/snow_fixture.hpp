/*
 * Supplies the winter tests with module lists, file access and a prepared stage. The free
 * functions work on any world directory, while Stage starts the full game, loads an area and
 * flattens it before a test adds players and lets time pass. Positions in Stage are built from its
 * centre x_, z_ and its floor height y_.
 */
#pragma once
// Servers with the base module and the winter package loaded, on a fresh world directory.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mods/default/default.hpp"
#include "mods/snow/snow.hpp"
#include "tests/support/test_server.hpp"

namespace snow_test {

using Settings = std::vector<std::pair<std::string, std::string>>;

// The order counts: tierloft_test.cpp inserts another module at position 1, between these two.
inline std::vector<engine::ModuleEntry> winter_modules() {
    return {{"default", {}, mods::load_default}, {"snow", "mods/snow", mods::load_snow}};
}

inline std::filesystem::path config_file(const std::filesystem::path& world) {
    return world / "mods" / "snow" / "config.txt";
}

// A missing or unreadable file gives an empty string, not an error. Binary mode keeps line ends as
// they are.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An ofstream makes no directories, so they are created first. The unnamed stream closes at the
// end of the statement, so the file is complete on return.
inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace snow_test

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "mods/modules.hpp"
#include "platform/voxel_world.hpp"

namespace snow_test {

// The whole game on a world of seed 2, an open stage of air over a stone floor at y = floor_y
// around (x, z), and players standing on it.
class Stage : public ::testing::Test {
protected:
    Stage(double x, double floor_y, double z, Settings settings = {}, int half = 24)
        : t_(mods::game_modules(), frostvale_test::fresh_world_dir(), with_seed(std::move(settings))),
          x_(x),
          y_(floor_y),
          z_(z) {
        // Loaded before the fills write into it. With half = 24 it reaches 40 nodes to each side,
        // and its 40 nodes upward cover the 30 of air.
        t_.server().map().emerge_area({int(x) - half - 16, int(floor_y) - 16, int(z) - half - 16},
                                      {int(x) + half + 16, int(floor_y) + 40, int(z) + half + 16});
        fill({x - half, floor_y, z - half}, {x + half, floor_y, z + half}, "default:stone");
        fill({x - half, floor_y + 1, z - half}, {x + half, floor_y + 30, z + half}, "air");
    }
    static Settings with_seed(Settings s) {
        s.push_back({"fixed_map_seed", "2"});
        return s;
    }
    // Both corners are included, so -6 to 6 is 13 nodes; if a exceeds b on an axis, nothing is
    // written.
    void fill(const platform::Position& a, const platform::Position& b, const char* name) {
        for (double x = a.x; x <= b.x; ++x)
            for (double y = a.y; y <= b.y; ++y)
                for (double z = a.z; z <= b.z; ++z) platform::write_node({x, y, z}, {name});
    }
    // y_ + 0.5 is the top face of the floor node, whose centre is at y_.
    engine::PlayerRecord& join(const std::string& name, double dx = 0, double dz = 0) {
        EXPECT_TRUE(engine::actions::join(t_.server(), name).ok);
        EXPECT_TRUE(engine::actions::move_to(t_.server(), name, {x_ + dx, y_ + 0.5, z_ + dz}).ok);
        return player(name);
    }
    engine::PlayerRecord& player(const std::string& name) { return *t_.server().objects().player_by_name(name); }
    std::string name_at(const platform::Position& p) { return platform::read_node(p).name; }
    // One step is 0.1 seconds, so steps(200) is 20 seconds of game time.
    void steps(int n) {
        for (int i = 0; i < n; ++i) t_.server().step(0.1);
    }

    frostvale_test::TestServer t_;
    double x_, y_, z_;
};

}  // namespace snow_test
