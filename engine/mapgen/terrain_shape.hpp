#pragma once
// The land's shape, column by column: surface height, ground cover and what grows there.
// Every value depends only on the world seed and the column, so neighbouring chunks agree.
#include <cstdint>
#include <vector>

#include "engine/mapgen/noise.hpp"

namespace engine::mapgen {

inline constexpr int water_level = 1;

enum class Ground : std::uint8_t {
    grass,     // dirt with grass over dirt
    snow,      // dirt with snow over dirt, snow on top (high ground)
    beach,     // sand at the shore
    desert,    // desert sand over desert stone
    sea_sand,  // sea floor
    sea_gravel,
    sea_clay,
};

enum class Growth : std::uint8_t { none, tree, jungle_tree, junglegrass };

struct Column {
    int surface = 0;  // height of the topmost ground node
    Ground ground = Ground::grass;
    Growth growth = Growth::none;
    std::uint8_t tree_height = 0;  // trunk length for trees
};

class TerrainShape {
public:
    explicit TerrainShape(std::uint64_t world_seed);

    // size_x * size_z columns starting at (x0, z0), x fastest.
    void columns(int x0, int z0, int size_x, int size_z, std::vector<Column>& out) const;
    Column column(int x, int z) const;

    std::uint64_t world_seed() const { return world_seed_; }

private:
    struct Sample {
        double continent, hills, hilliness, desert, humidity, shore, forest;
    };
    Column classify(int x, int z, const Sample& s) const;

    std::uint64_t world_seed_;
    Noise continent_, hills_, hilliness_, desert_, humidity_, shore_, forest_;
};

}  // namespace engine::mapgen
