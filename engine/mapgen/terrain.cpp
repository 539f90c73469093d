/*
 * Builds the nodes of one chunk from the world seed. generate_terrain computes the columns of the
 * chunk plus a margin of tree_reach on each side, and ColumnFiller writes the inner ones from the
 * layers that layers_of picks. Lava then replaces some of the stone, so it has to follow the fill,
 * and trees come last, working from the whole padded grid of columns. Unset roles must be resolved
 * before any of these passes, because the layers use the ids as they are.
 */
#include "engine/mapgen/terrain.hpp"

#include <algorithm>

#include "engine/mapgen/hashing.hpp"
#include "engine/mapgen/seeded_random.hpp"
#include "engine/mapgen/terrain_shape.hpp"
#include "engine/mapgen/terrain_trees.hpp"

namespace engine::mapgen {
namespace {

using platform::ContentId;

// Highest y at which the centre of a lava pocket may lie.
constexpr int lava_top = -64;
constexpr std::uint64_t lava_salt = 0xA54FF53A5F1D36F1ull;

// The nodes of one column from the bottom up: stone, then `under`, `filler`, the `top`
// ground node at the surface, water up to the water level, and `above` on dry ground.
struct Layers {
    ContentId top, filler, under, above;
    int filler_depth = 0, under_depth = 0;
};

// The last two numbers are the depths of `filler` and `under`. A depth of 0 leaves that layer
// empty, so stone follows directly.
Layers layers_of(const Column& c, const TerrainRoles& r) {
    const ContentId above = c.growth == Growth::junglegrass ? r.junglegrass : r.air;
    switch (c.ground) {
        case Ground::grass: return {r.dirt_with_grass, r.dirt, r.stone, above, 3, 0};
        case Ground::snow: return {r.dirt_with_snow, r.dirt, r.stone, r.snow, 3, 0};
        case Ground::beach: return {r.sand, r.sand, r.stone, r.air, 3, 0};
        case Ground::desert: return {r.desert_sand, r.desert_sand, r.desert_stone, r.air, 2, 20};
        case Ground::sea_sand: return {r.sand, r.sand, r.stone, r.air, 2, 0};
        case Ground::sea_gravel: return {r.gravel, r.gravel, r.stone, r.air, 2, 0};
        case Ground::sea_clay: return {r.clay, r.sand, r.stone, r.air, 2, 0};
    }
    return {r.stone, r.stone, r.stone, r.air, 0, 0};
}

class ColumnFiller {
public:
    ColumnFiller(const ChunkArea& area, std::vector<ContentId>& content) : area_(area), content_(content) {}

    // Splits the column into adjoining runs that together cover the chunk's whole height. A desert
    // surface at 30 gives stone up to 7, desert stone 8..27, desert sand 28..30, `above` at 31 and
    // air from 32.
    void fill(int x, int z, const Column& c, const Layers& l, const TerrainRoles& r) {
        column_ = area_.index(x, area_.min().y, z);
        const int s = c.surface;
        const int filler_bottom = s - l.filler_depth;
        const int under_bottom = filler_bottom - l.under_depth;
        run(min_y, under_bottom - 1, r.stone);
        run(under_bottom, filler_bottom - 1, l.under);
        run(filler_bottom, s - 1, l.filler);
        run(s, s, l.top);
        // A surface at -3 gets water at -2..1 and air from 2; `above` is not used under water. A
        // surface exactly at the water level counts as dry.
        if (s < water_level) {
            run(s + 1, water_level, r.water_source);
            run(water_level + 1, max_y, r.air);
        } else {
            run(s + 1, s + 1, l.above);
            run(s + 2, max_y, r.air);
        }
    }

private:
    // Clips to the chunk, so fill can pass runs that lie partly or wholly outside it. Nodes one
    // step apart in y are ChunkArea::side entries apart in the array.
    void run(int from, int to, ContentId id) {
        from = std::max(from, min_y);
        to = std::min(to, max_y);
        if (from > to) return;
        ContentId* node = content_.data() + column_ + static_cast<std::size_t>(from - min_y) * ChunkArea::side;
        for (int y = from; y <= to; ++y, node += ChunkArea::side) *node = id;
    }

    const ChunkArea& area_;
    std::vector<ContentId>& content_;
    // Initialised from area_, which therefore has to be declared before them.
    const int min_y = area_.min().y, max_y = area_.max().y;
    std::size_t column_ = 0;
};

// A few flattened blobs of lava in the deep stone of a chunk.
void place_lava(std::uint64_t seed, const ChunkArea& area, const TerrainRoles& r, std::vector<ContentId>& content) {
    if (r.lava_source == r.air) return;
    const NodePos min = area.min(), max = area.max();
    if (min.y > lava_top) return;
    // The salt gives lava its own stream, apart from other uses of the chunk seed.
    SeededRandom rng(combine_seed(seed, lava_salt));
    const auto pockets = rng.next(0, 2);
    for (std::int64_t p = 0; p < pockets; ++p) {
        const int cx = static_cast<int>(rng.next(min.x, max.x));
        // Only the centre is held at or below lava_top; with a vertical radius of 2 a pocket can
        // reach y -62.
        const int cy = static_cast<int>(rng.next(min.y, std::min(max.y, lava_top)));
        const int cz = static_cast<int>(rng.next(min.z, max.z));
        const int rh = static_cast<int>(rng.next(2, 4)), rv = static_cast<int>(rng.next(1, 2));
        // Pockets are cut off at the chunk's borders, since the neighbouring chunk draws its own
        // and does not continue them.
        for (int z = std::max(cz - rh, min.z); z <= std::min(cz + rh, max.z); ++z)
            for (int y = std::max(cy - rv, min.y); y <= std::min(cy + rv, max.y); ++y)
                for (int x = std::max(cx - rh, min.x); x <= std::min(cx + rh, max.x); ++x) {
                    const double dx = double(x - cx) / rh, dy = double(y - cy) / rv, dz = double(z - cz) / rh;
                    if (dx * dx + dy * dy + dz * dz > 1.0) continue;
                    ContentId& node = content[area.index(x, y, z)];
                    // Only plain stone is replaced, so ground layers, desert stone, water and air
                    // keep their nodes.
                    if (node == r.stone) node = r.lava_source;
                }
    }
}

}  // namespace

std::uint64_t chunk_seed(std::uint64_t world_seed, NodePos chunk_min) {
    // Keeps the low 21 bits of each coordinate so that three fit in 63 bits without overlapping.
    // Negative values wrap, -1 becoming 0x1FFFFF, and positions stay distinct within -2^20..2^20 -
    // 1.
    const auto bits = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)) & 0x1FFFFF; };
    return combine_seed(world_seed, (bits(chunk_min.x) << 42) | (bits(chunk_min.y) << 21) | bits(chunk_min.z));
}

void generate_terrain(std::uint64_t world_seed, const ChunkArea& area, const TerrainRoles& given_roles,
                      std::vector<ContentId>& content, std::vector<std::uint8_t>& param2) {
    const TerrainRoles roles = with_fallbacks(given_roles);
    // Old content may remain after the resize; the column fill overwrites each node. param2 is not
    // written by the fill, so it is reset here.
    content.resize(ChunkArea::volume);
    param2.assign(ChunkArea::volume, 0);

    const TerrainShape shape(world_seed);
    const int width = ChunkArea::side + 2 * tree_reach;
    std::vector<Column> columns;
    shape.columns(area.min().x - tree_reach, area.min().z - tree_reach, width, width, columns);

    ColumnFiller filler(area, content);
    for (int k = 0; k < ChunkArea::side; ++k)
        for (int j = 0; j < ChunkArea::side; ++j) {
            // The grid starts tree_reach before the chunk on both axes, so the offsets skip the
            // margin.
            const Column& c = columns[static_cast<std::size_t>((k + tree_reach) * width + j + tree_reach)];
            filler.fill(area.min().x + j, area.min().z + k, c, layers_of(c, roles), roles);
        }

    place_lava(chunk_seed(world_seed, area.min()), area, roles, content);
    place_trees(world_seed, area, columns, roles, content);
}

}  // namespace engine::mapgen
