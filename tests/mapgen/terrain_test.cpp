/*
 * Generates terrain chunks straight from a seed, without a server, and checks their alignment,
 * repeatability and landscape. A chunk comes back as two flat arrays addressed by one area index,
 * and a lazy cache joins chunks into one map where a test must read across borders. Expected ids
 * come from the shared test roles that are also handed to the generator. Searches over many chunks
 * stop once they have seen enough, as one chunk holds 512000 nodes.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "engine/mapgen/terrain.hpp"
#include "engine/mapgen/terrain_shape.hpp"
#include "tests/mapgen/test_roles.hpp"

namespace {

using namespace engine::mapgen;
using namespace mapgen_test;
using platform::ContentId;

// One generated chunk; content and param2 run in parallel, so an index from area fits both.
struct Chunk {
    ChunkArea area;
    std::vector<ContentId> content;
    std::vector<std::uint8_t> param2;

    // Takes map coordinates, which must lie inside area: nothing is checked here before the array
    // is read.
    ContentId at(int x, int y, int z) const { return content[area.index(x, y, z)]; }
};

// Whichever node of a chunk is passed, the result is the whole chunk around it.
Chunk generate(std::uint64_t seed, NodePos node, const TerrainRoles& roles = all_roles()) {
    Chunk c{ChunkArea::containing(node), {}, {}};
    generate_terrain(seed, c.area, roles, c.content, c.param2);
    return c;
}

// Generated chunks read as one map, each chunk made on first use.
class World {
public:
    explicit World(std::uint64_t seed) : seed_(seed) {}

    const Chunk& chunk(NodePos node) {
        // The lowest corner is the key, so (0,0,0) and (47,0,0) share one entry. References handed
        // out stay valid while more chunks are added, since std::map does not move its elements;
        // the tree test relies on that.
        const NodePos min = ChunkArea::containing(node).min();
        const auto key = std::tuple(min.x, min.y, min.z);
        auto it = chunks_.find(key);
        if (it == chunks_.end()) it = chunks_.emplace(key, generate(seed_, min)).first;
        return it->second;
    }
    ContentId at(int x, int y, int z) { return chunk({x, y, z}).at(x, y, z); }

private:
    std::uint64_t seed_;
    std::map<std::tuple<int, int, int>, Chunk> chunks_;
};

// Snow, ice, water, plants and lava do not count; the fallback test adds lava itself.
bool is_ground(ContentId id) {
    switch (id) {
        case stone:
        case dirt:
        case grass:
        case sand:
        case desert_sand:
        case desert_stone:
        case gravel:
        case clay:
        case dirt_with_snow: return true;
        default: return false;
    }
}

TEST(ChunkArea, AlignsChunksSoThatOneSpansMinus32To47) {
    // Chunk minimums are -32 plus multiples of 80: -33 falls just below and belongs to -112, and
    // -31000 to -32 - 388 * 80 = -31072.
    const std::pair<int, int> cases[] = {{0, -32},    {47, -32},    {-32, -32}, {48, 48},
                                         {-33, -112}, {-112, -112}, {127, 48},  {-31000, -31072}};
    for (auto [node, min] : cases) {
        const ChunkArea area = ChunkArea::containing({node, node, node});
        EXPECT_EQ(area.min(), (NodePos{min, min, min})) << node;
        EXPECT_EQ(area.max().x, min + 79);
        EXPECT_TRUE(area.contains(node, node, node));
    }
    EXPECT_TRUE(ChunkArea::from_min({-32, 48, -112}).has_value());
    // 0 lies within a chunk but is not the minimum of one, so no area is made.
    EXPECT_FALSE(ChunkArea::from_min({0, -32, -32}).has_value());

    const ChunkArea area = ChunkArea::containing({0, 0, 0});
    EXPECT_EQ(area.index(-32, -32, -32), 0u);
    EXPECT_EQ(area.index(-31, -32, -32), 1u);
    // x runs fastest, then y, then z: one step in y skips 80 entries and one in z skips 80 * 80.
    EXPECT_EQ(area.index(-32, -31, -32), 80u);
    EXPECT_EQ(area.index(-32, -32, -31), 6400u);
    EXPECT_EQ(area.index(47, 47, 47), ChunkArea::volume - 1);
}

TEST(Terrain, SameSeedBuildsTheSameChunkAndAnotherSeedAnother) {
    const Chunk a = generate(1, {0, 0, 0}), again = generate(1, {0, 0, 0}), other = generate(2, {0, 0, 0});
    ASSERT_EQ(a.content.size(), ChunkArea::volume);
    ASSERT_EQ(a.param2.size(), ChunkArea::volume);
    EXPECT_EQ(a.content, again.content);
    EXPECT_EQ(a.param2, again.param2);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < ChunkArea::volume; ++i) differ += a.content[i] != other.content[i];
    EXPECT_GT(differ, 10000u);

    // The column shape read one column at a time matches the bulk read.
    const TerrainShape shape(1);
    std::vector<Column> columns;
    shape.columns(-500, 300, 40, 30, columns);
    for (int k = 0; k < 30; k += 7)
        for (int j = 0; j < 40; j += 3) {
            // The bulk read stores rows of 40 along x, one row per z: k 7 and j 3 give entry 283,
            // the column at (-497, 307).
            const Column one = shape.column(-500 + j, 300 + k), bulk = columns[std::size_t(k * 40 + j)];
            EXPECT_EQ(one.surface, bulk.surface);
            EXPECT_EQ(one.ground, bulk.ground);
            EXPECT_EQ(one.growth, bulk.growth);
        }

    EXPECT_EQ(chunk_seed(1, {-32, -32, -32}), chunk_seed(1, {-32, -32, -32}));
    EXPECT_NE(chunk_seed(1, {-32, -32, -32}), chunk_seed(2, {-32, -32, -32}));
    EXPECT_NE(chunk_seed(1, {-32, -32, -32}), chunk_seed(1, {48, -32, -32}));
    EXPECT_NE(chunk_seed(1, {-32, -32, -32}), chunk_seed(1, {-32, -32, 48}));
}

// What the base chunk passes look for: grass at height 1 beside water (papyrus), desert
// sand between heights 0 and 30 (cacti, shrubs), and solid stone deep down.
TEST(Terrain, SampleWorldHasShoreGrassDesertSandAndDeepStone) {
    constexpr std::uint64_t seed = 2024;
    bool shore_grass = false, desert = false, lava_seen = false;
    // Square rings widen around the origin until both features are found; a ring is finished
    // before the condition is tested again.
    for (int ring = 0; ring < 12 && !(shore_grass && desert); ++ring)
        for (int cz = -ring; cz <= ring; ++cz)
            for (int cx = -ring; cx <= ring; ++cx) {
                // Inner chunks were covered by earlier rings, so just the edge of the square is
                // generated.
                if (std::max(std::abs(cx), std::abs(cz)) != ring) continue;
                const Chunk c = generate(seed, {cx * 80, 0, cz * 80});
                const NodePos min = c.area.min(), max = c.area.max();
                // The outermost nodes are left out so that the neighbours one step away in x or z
                // stay in this chunk, as Chunk::at needs.
                for (int z = min.z + 1; z < max.z; ++z)
                    for (int x = min.x + 1; x < max.x; ++x) {
                        if (c.at(x, 1, z) == grass)
                            for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                                shore_grass |= c.at(x + dx, 1, z + dz) == water;
                        for (int y = 0; y <= 30 && !desert; ++y) desert |= c.at(x, y, z) == desert_sand;
                    }
            }
    EXPECT_TRUE(shore_grass);
    EXPECT_TRUE(desert);

    for (int i = 0; i < 12; ++i) {
        // Height -150 lies in the chunk from -192 to -113, wholly below the lava limit of -64 used
        // in the loop.
        const Chunk deep = generate(seed, {i * 80, -150, 0});
        const NodePos min = deep.area.min(), max = deep.area.max();
        std::size_t stone_count = 0;
        for (int z = min.z; z <= max.z; ++z)
            for (int y = min.y; y <= max.y; ++y)
                for (int x = min.x; x <= max.x; ++x) {
                    const ContentId id = deep.at(x, y, z);
                    ASSERT_TRUE(id == stone || (id == lava && y <= -64)) << x << "," << y << "," << z;
                    stone_count += id == stone;
                    lava_seen |= id == lava;
                }
        // More than 99 percent stone leaves fewer than 5120 nodes of lava.
        EXPECT_GT(stone_count, ChunkArea::volume * 99 / 100);
    }
    EXPECT_TRUE(lava_seen);
}

// Trunks stand on grass, and a crown whose trunk is near a chunk border is whole on both
// sides of it, although each chunk is generated on its own.
TEST(Terrain, TreesStandOnGrassWithWholeCrownsAcrossChunkBorders) {
    World world(2024);
    int border_trees = 0, trees = 0;
    for (int cx = 0; cx < 12 && (border_trees < 5 || trees < 30); ++cx) {
        const Chunk& c = world.chunk({cx * 80, 0, 0});
        const NodePos min = c.area.min(), max = c.area.max();
        for (int z = min.z; z <= max.z; ++z)
            for (int x = min.x; x <= max.x; ++x)
                for (int y = min.y + 1; y <= max.y; ++y) {
                    const ContentId id = c.at(x, y, z);
                    if (!is_trunk(id)) continue;
                    // No trunk below marks the foot of a tree, so a trunk of several nodes counts
                    // once.
                    if (!is_trunk(world.at(x, y - 1, z))) {
                        EXPECT_EQ(world.at(x, y - 1, z), grass) << x << "," << y << "," << z;
                        ++trees;
                    }
                    // From here on just the topmost trunk node is looked at. The node above may
                    // belong to the next chunk, hence world and not c.
                    if (is_trunk(world.at(x, y + 1, z))) continue;
                    // True in the outer three layers on a side, where a crown may reach into the
                    // neighbouring chunk.
                    const bool near_border = x - min.x < 3 || max.x - x < 3 || z - min.z < 3 || max.z - z < 3;
                    border_trees += near_border;
                    for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        const ContentId side = world.at(x + dx, y, z + dz);
                        EXPECT_TRUE(is_crown(side) || is_trunk(side)) << x + dx << "," << y << "," << z + dz;
                    }
                    EXPECT_TRUE(is_crown(world.at(x, y + 1, z)));
                }
    }
    EXPECT_GT(trees, 10);
    EXPECT_GT(border_trees, 0);
}

TEST(Terrain, UnsetRolesFallBackSoTheGroundStaysSolid) {
    TerrainRoles only_stone;
    only_stone.stone = stone;
    only_stone.air = air;
    for (NodePos node : {NodePos{0, 0, 0}, NodePos{500, 0, -300}, NodePos{0, -150, 0}}) {
        const Chunk full = generate(77, node), bare = generate(77, node, only_stone);
        for (std::size_t i = 0; i < ChunkArea::volume; ++i) {
            // Ground and lava must turn into stone; water, plants, snow and ice must turn into
            // air. The same seed and node keep the shapes equal, so the two chunks can be compared
            // entry by entry.
            const ContentId expected = is_ground(full.content[i]) || full.content[i] == lava ? stone : air;
            ASSERT_EQ(bare.content[i], expected) << i;
        }
    }
}

}  // namespace
