#pragma once
// The grid of square cells that the plant passes of map generation scatter their tries over.
#include <cstdint>
#include <optional>
#include <string>

#include "mods/default/mapgen_box.hpp"
#include "platform/noise.hpp"
#include "platform/world_records.hpp"

namespace mods::mapgen_cells {

// The plant passes run only in chunks that span the heights 0 to 2.
inline bool spans_ground_level(const NodeBox& chunk) { return chunk.max.y >= 2 && chunk.min.y <= 0; }

struct CellPass {
    platform::Noise2D noise;
    int side = 16;
    int (*amount)(double noise_value) = nullptr;  // tries per cell less one; negative = none
    std::int64_t seed_offset = 0;
};

// One try: its column, the corner of the cell it was drawn for, and the cell's generator for
// the further draws the try makes.
struct Try {
    int x = 0, z = 0;
    int cell_x = 0, cell_z = 0;
    platform::RandomSource& random;
};

// Visits the cells of the chunk's x-z square (x index outer, z inner). Each cell starts its
// own generator from the chunk seed plus the pass's offset and makes amount + 1 tries, each
// drawing x then z from its cell's corner to one node past the far edge. A try whose column
// lies outside the chunk is drawn but not handed on, so no pass acts on a neighbouring chunk.
template <class OnTry>
void for_each_try(const CellPass& pass, const NodeBox& chunk, std::uint64_t seed, OnTry&& on_try) {
    const int min_x = static_cast<int>(chunk.min.x), min_z = static_cast<int>(chunk.min.z);
    const int cells = (static_cast<int>(chunk.max.x) - min_x) / pass.side + 1;
    const auto cell_seed = static_cast<std::int64_t>(seed + static_cast<std::uint64_t>(pass.seed_offset));
    for (int i = 0; i < cells; ++i) {
        for (int k = 0; k < cells; ++k) {
            const int x0 = min_x + i * pass.side, z0 = min_z + k * pass.side;
            const double v = platform::noise_2d(pass.noise, {double(x0), double(z0)});
            const int amount = pass.amount(v);
            if (amount < 0) continue;
            platform::RandomSource random = platform::seeded_random(cell_seed);
            for (int t = 0; t <= amount; ++t) {
                const int x = platform::random_next(random, x0, x0 + pass.side);
                const int z = platform::random_next(random, z0, z0 + pass.side);
                if (!chunk.contains_column(x, z)) continue;
                on_try(Try{x, z, x0, z0, random});
            }
        }
    }
}

struct Ground {
    std::string name;
    int height = 0;
};

// The first node that is not air from y 30 down to y 0; nothing when the column is all air.
std::optional<Ground> find_ground(int x, int z);

// The node at pos is of a defined, replaceable type.
bool is_replaceable(const platform::Position& pos);

}  // namespace mods::mapgen_cells
