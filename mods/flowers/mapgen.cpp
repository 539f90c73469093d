// The flower pass: flowers of six kinds on grass-covered dirt, scattered over 16-node cells
// of each chunk that spans the heights 0 to 2.
#include <cmath>

#include "mods/default/mapgen_cells.hpp"
#include "mods/flowers/flowers.hpp"
#include "outside/flowers/flower_nodes.hpp"
#include "platform/hooks.hpp"
#include "platform/voxel_world.hpp"

namespace mods::flowers_files {

namespace {

using platform::Position;

constexpr std::int64_t flower_seed_offset = 456;

// Cubing leaves flowers to the higher noise values: 0.4 gives floor(0.576) = 0, 0.5 gives
// floor(1.125) = 1 and 1.0 gives 9. Negative noise gives a negative amount.
int flower_amount(double v) { return static_cast<int>(std::floor(v * v * v * 9)); }

void flower_pass(const NodeBox& chunk, std::uint64_t seed) {
    if (!mapgen_cells::spans_ground_level(chunk)) return;
    const mapgen_cells::CellPass pass{platform::perlin_noise(436, 3, 0.6, 100), 16, flower_amount, flower_seed_offset};
    mapgen_cells::for_each_try(pass, chunk, seed, [&](mapgen_cells::Try t) {
        const auto ground = mapgen_cells::find_ground(t.x, t.z);
        if (!ground) return;
        // The flower stands one node above the ground, so ground in the chunk's top layer would
        // put it outside; the contains test below drops that try.
        const Position p{double(t.x), double(ground->height + 1), double(t.z)};
        if (!chunk.contains(p) || !mapgen_cells::is_replaceable(p) || ground->name != "default:dirt_with_grass") return;
        // Drawn after the ground checks have passed. Draws start at 1 while the array starts at 0:
        // a draw of 6 picks index 5.
        const int kind = platform::random_next(t.random, 1, static_cast<int>(outside::flowers::flower_names.size()));
        platform::write_node(p, {outside::flowers::flower_names[static_cast<std::size_t>(kind - 1)]});
    });
}

}  // namespace

void mapgen() {
    platform::on_chunk_generated([](const Position& min, const Position& max, std::uint64_t seed) {
        flower_pass({min, max}, seed);
    });
}

}  // namespace mods::flowers_files
