/*
 * Generates real chunks with the whole game loaded and reads the nodes back, to check ores, plants
 * and cat-shaped structures. The fixture starts a server on a fresh world with a fixed seed; a
 * test emerges a chunk first and then scans it, so its expectations depend on that seed. Node
 * reads and writes go through platform functions that take no server, while emerging goes through
 * a particular server's map. Two later tests skip the terrain and call the structure builders and
 * the cell iterator directly, with small boxes whose results can be counted by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/map/map.hpp"
#include "mods/default/default.hpp"
#include "mods/default/mapgen_cells.hpp"
#include "mods/modules.hpp"
#include "platform/content_registry.hpp"
#include "platform/noise.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::NodeRecord;
using platform::Position;

// The chunk (cx, cy, cz) of the 80-node grid whose chunk (0, 0, 0) spans -32..47.
mods::NodeBox chunk_box(int cx, int cy, int cz) {
    // Both corners are inclusive, hence the 79 below: chunk -3 runs from -3 * 80 - 32 = -272 to
    // -193, and chunk -2 starts at -192.
    const auto lo = [](int c) { return double(c * 80 - 32); };
    return {{lo(cx), lo(cy), lo(cz)}, {lo(cx) + 79, lo(cy) + 79, lo(cz) + 79}};
}

// The whole game on a world of seed 1.
class BaseMapgen : public ::testing::Test {
protected:
    // A fresh world directory keeps nodes saved by one test out of the next, and the fixed seed
    // makes the terrain repeatable. Tests that name a chunk for what it contains rely on both.
    explicit BaseMapgen(std::vector<std::pair<std::string, std::string>> settings = {{"fixed_map_seed", "1"}})
        : t_(mods::game_modules(), frostvale_test::fresh_world_dir(), std::move(settings)) {}

    // Must run before a chunk is scanned. Box corners are stored as doubles but hold whole
    // numbers, so the casts to int lose nothing.
    void generate(const mods::NodeBox& chunk) {
        const auto at = [](const Position& p) { return engine::NodePos{int(p.x), int(p.y), int(p.z)}; };
        t_.server().map().emerge_area(at(chunk.min), at(chunk.max));
    }

    frostvale_test::TestServer t_;
};

std::string name_at(double x, double y, double z) { return platform::read_node({x, y, z}).name; }

// The trailing underscore matters: the prefix matches default:grass_1 to default:grass_5 but not
// default:grass. Names such as default:dirt_with_grass and default:junglegrass do not match
// because the test is on the start of the name.
bool is_plant(const std::string& name) {
    return name == "default:papyrus" || name == "default:cactus" || name == "default:dry_shrub" ||
           name.starts_with("default:grass_") || name.starts_with("flowers:");
}

// Every plant of the chunk's columns between y -1 and 40, by position.
std::map<std::tuple<int, int, int>, std::string> plants_in(const mods::NodeBox& chunk) {
    // Keyed by position, so two scans compare equal exactly when the same plants stand in the same
    // places.
    std::map<std::tuple<int, int, int>, std::string> plants;
    for (int x = int(chunk.min.x); x <= int(chunk.max.x); ++x)
        for (int z = int(chunk.min.z); z <= int(chunk.max.z); ++z)
            for (int y = -1; y <= 40; ++y)
                if (std::string n = name_at(x, y, z); is_plant(n)) plants[{x, y, z}] = n;
    return plants;
}

TEST(BaseMapgenSetup, RoleAliasesAndOreScattersByGenerator) {
    // An empty mg_name leaves the setting out altogether, which is a different case from setting
    // it to some value.
    struct Case {
        std::optional<std::string> mg_name;
        std::size_t scatters;
    };
    // With no generator named, the same count as v6 is expected.
    for (const Case& c : {Case{std::nullopt, 16}, Case{"v6", 16}, Case{"indev", 21}}) {
        SCOPED_TRACE(c.mg_name.value_or("(unset)"));
        std::vector<std::pair<std::string, std::string>> settings;
        if (c.mg_name) settings.push_back({"mg_name", *c.mg_name});
        frostvale_test::TestServer t(mods::game_modules(), frostvale_test::fresh_world_dir(), settings);
        const auto& ores = t.server().registry().ores();
        // Asserted rather than expected, because the fixed indices below would run past the end of
        // a shorter list.
        ASSERT_EQ(ores.size(), c.scatters);
        EXPECT_EQ(ores.front().ore, "default:stone_with_coal");
        EXPECT_EQ(ores.front().cluster_scarcity, 512);
        EXPECT_EQ(ores[8].ore, "default:mese");
        EXPECT_EQ(ores[8].flags, "absheight");
        // Clay is last in both lists, at index 15 of 16 or index 20 of 21, so it is reached
        // through back() and not by number.
        EXPECT_EQ(ores.back().ore, "default:clay");
        EXPECT_EQ(ores.back().wherein, "default:sand");
        // Indices 17 and 19 exist only in the longer list, and index 15 is clay in the shorter
        // one.
        if (c.scatters == 21) {
            EXPECT_EQ(ores[15].ore, "default:water_source");
            EXPECT_EQ(ores[15].ore_param2, 128);
            EXPECT_EQ(ores[17].ore, "default:sand");
            EXPECT_EQ(ores[17].ore_param2, 0);
            EXPECT_EQ(ores[19].height_min, -31000);
        }
        EXPECT_EQ(platform::resolve_alias("mapgen_stone"), "default:stone");
        EXPECT_EQ(platform::resolve_alias("mapgen_desert_stone"), "default:desert_stone");
        EXPECT_EQ(platform::resolve_alias("mapgen_stair_cobble"), "stairs:stair_cobble");
        // The lookup is given the alias itself, so it passes only if aliases are followed and the
        // stairs node is registered.
        EXPECT_TRUE(platform::lookup_node_def("mapgen_stair_cobble"));
    }
}

// Seed 1 has desert, grassland and water side by side in these two chunks.
TEST_F(BaseMapgen, GeneratedChunksHoldTheOresAndEachPlantWhereItBelongs) {
    // Counts add up over both chunks and are checked after the loop, so a plant may be absent from
    // one of them. The ores, in contrast, must occur in each chunk.
    std::map<std::string, int> kinds;
    for (const mods::NodeBox& chunk : {chunk_box(-3, 0, 0), chunk_box(-3, 0, 1)}) {
        generate(chunk);
        for (const auto& ore : {"default:stone_with_coal", "default:stone_with_iron", "default:stone_with_copper"})
            EXPECT_FALSE(platform::find_nodes_in_box(chunk.min, chunk.max, {ore}).empty()) << ore;

        for (const auto& [pos, name] : plants_in(chunk)) {
            const auto [x, y, z] = pos;
            SCOPED_TRACE(name + " at " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
            const std::string below = name_at(x, y - 1, z);
            // The grass heights count as one kind, as do all flowers; other plants keep their own
            // name.
            const std::string kind = name.starts_with("default:grass_") ? "grass"
                                     : name.starts_with("flowers:")     ? "flower"
                                                                        : name;
            ++kinds[kind];
            if (name == "default:papyrus" || name == "default:cactus") {
                // Walks down to the lowest node of the same plant. Every node of a column gets
                // here, so the topmost one measures the full height: with base 2 and y 5 the
                // difference is 3, which is four nodes.
                int base = y;
                while (name_at(x, base - 1, z) == name) --base;
                EXPECT_LE(y - base, 3) << "a column is at most 4 high";
                if (name == "default:papyrus") {
                    EXPECT_EQ(base, 2);
                    EXPECT_EQ(name_at(x, 1, z), "default:dirt_with_grass");
                    // The water is searched for around the ground node at y 1, not around the stem
                    // standing on it.
                    EXPECT_TRUE(platform::find_nearby_node({double(x), 1, double(z)}, 1, "default:water_source"));
                } else {
                    EXPECT_EQ(name_at(x, base - 1, z), "default:desert_sand");
                }
            } else if (name == "default:dry_shrub") {
                EXPECT_EQ(below, "default:desert_sand");
            } else {
                EXPECT_EQ(below, "default:dirt_with_grass");
            }
        }
    }
    // Without this the placement checks above would pass on chunks that had no plants at all.
    for (const char* kind : {"default:papyrus", "default:cactus", "default:dry_shrub", "grass", "flower"})
        EXPECT_GT(kinds[kind], 0) << kind;
}

// A chunk is the same whatever was generated beside it first, and a pass never writes into
// a chunk generated before its own (where a player may have built since).
TEST_F(BaseMapgen, ChunkPassesLeaveEarlierChunksAlone) {
    const mods::NodeBox middle = chunk_box(-3, 0, 1);
    generate(middle);
    // Taken before the second server exists, since the scan has no argument to say which world it
    // reads.
    const auto alone = plants_in(middle);

    frostvale_test::TestServer other(mods::game_modules(), frostvale_test::fresh_world_dir(),
                                     {{"fixed_map_seed", "1"}});
    // East touches the middle chunk along x (-193 against -192) and north touches it along z (127
    // against 128).
    const mods::NodeBox east = chunk_box(-2, 0, 1), north = chunk_box(-3, 0, 2);
    const auto emerge = [&](const mods::NodeBox& c) {
        other.server().map().emerge_area({int(c.min.x), int(c.min.y), int(c.min.z)},
                                         {int(c.max.x), int(c.max.y), int(c.max.z)});
    };
    // The neighbours go first here, the reverse of the first world, where the middle chunk was
    // requested on its own.
    emerge(east);
    emerge(north);
    // The neighbours' edge strips facing the middle chunk, cleared of everything above y 0
    // as a player might have dug them: the most inviting ground for a stray plant.
    std::vector<Position> strip;
    // One step adds a node to each strip: 80 along z on the east chunk's lowest x, and 80 along x
    // on the north chunk's lowest z.
    for (int i = 0; i < 80; ++i) {
        strip.push_back({east.min.x, 0, middle.min.z + i});
        strip.push_back({north.min.x + i, 0, north.min.z});
    }
    for (const Position& p : strip) {
        platform::write_node(p, {"default:dirt_with_grass"});
        for (int y = 1; y <= 30; ++y) platform::clear_node({p.x, double(y), p.z});
    }
    // Has to follow the clearing, so that anything found on the strips afterwards comes from this
    // pass.
    emerge(middle);
    for (const Position& p : strip) EXPECT_EQ(name_at(p.x, 1, p.z), "air") << p.x << "," << p.z;
    EXPECT_EQ(plants_in(middle), alone);
}

// Seed 1 puts cat-shaped structures into these chunks below -32.
TEST_F(BaseMapgen, CatShapedStructuresLieDeepInStraightLines) {
    int heads = 0;
    for (const mods::NodeBox& chunk : {chunk_box(-1, -1, -1), chunk_box(-2, -1, -3)}) {
        generate(chunk);
        for (const Position& head : platform::find_nodes_in_box(chunk.min, chunk.max, {"default:nyancat"})) {
            ++heads;
            const int facing = platform::read_node(head).param2;
            // Asserted because the facing picks the direction of the walk below and is narrowed to
            // one byte for the comparison.
            ASSERT_GE(facing, 0);
            ASSERT_LE(facing, 3);
            EXPECT_LE(head.y, -32);
            // The direction in which the tail leaves the head: facing 1 runs along +x, facing 3
            // along -x.
            const Position step = facing == 0   ? Position{0, 0, 1}
                                  : facing == 1 ? Position{1, 0, 0}
                                  : facing == 2 ? Position{0, 0, -1}
                                                : Position{-1, 0, 0};
            int tail = 0;
            // Compares the whole record, so a rainbow node turned another way ends the count
            // instead of lengthening this tail.
            for (Position p = head + step;
                 platform::read_node(p) == NodeRecord{"default:nyancat_rainbow", 0, std::uint8_t(facing)}; p = p + step)
                ++tail;
            EXPECT_GE(tail, 3);
            EXPECT_LE(tail, 15);
        }
    }
    // Guards against a run that finds no head and therefore checks nothing.
    EXPECT_GT(heads, 0);
}

TEST_F(BaseMapgen, BuildersStopAtSolidNodesAndAtTheBoxTheyMayWriteIn) {
    const mods::NodeBox box{{0, 200, 0}, {9, 209, 9}};
    // Covers more than the box, so the positions just outside it that are read below, such as x 12
    // and y 210, are generated too.
    generate({{-16, 192, -16}, {31, 223, 31}});
    const mods::DefaultTable& base = mods::default_();
    // Spells six nodes from y 200 upwards as one letter each. Air is tested first because its name
    // is too short to have a ninth character.
    const auto column = [](double x, double z) {
        std::string s;
        for (int y = 200; y <= 205; ++y) {
            const std::string n = name_at(x, y, z);
            s += n == "air" ? 'a' : n[8];  // the first letter after "default:"
        }
        return s;
    };
    // A stone roof at y 203 over column (2, 2).
    platform::write_node({2, 203, 2}, {"default:stone"});
    // Four nodes are asked for, but the roof leaves room for y 200 to 202 only. The column
    // therefore reads three p, the stone's s, then air at 204 and 205.
    base.make_papyrus({2, 200, 2}, 4, box);
    base.make_cactus({4, 207, 4}, 4, box);    // meets the box's top after three
    base.make_papyrus({12, 200, 4}, 3, box);  // wholly outside
    EXPECT_EQ(column(2, 2), "pppsaa");
    EXPECT_EQ(name_at(4, 209, 4), "default:cactus");
    EXPECT_EQ(name_at(4, 210, 4), "air");
    EXPECT_EQ(name_at(12, 200, 4), "air");

    // A cat near the box's +x face: its tail stops at the face, the wood past it stays.
    for (int x = 10; x <= 16; ++x) platform::write_node({double(x), 205, 5}, {"default:wood"});
    // Facing 1 with a tail of 8 would fill x 8 to 15. The box ends at x 9, so only 8 and 9 become
    // rainbow.
    base.make_nyancat({7, 205, 5}, 1, 8, box);
    EXPECT_EQ(platform::read_node({7, 205, 5}), (NodeRecord{"default:nyancat", 0, 1}));
    EXPECT_EQ(platform::read_node({9, 205, 5}), (NodeRecord{"default:nyancat_rainbow", 0, 1}));
    for (int x = 10; x <= 16; ++x) EXPECT_EQ(name_at(x, 205, 5), "default:wood") << x;
    // Without a box the structure overwrites what it meets; an unknown facing runs along +z.
    base.make_nyancat({12, 206, 5}, 7, 3);
    // The head is at z 5, so a tail of three covers z 6 to 8, the same direction as facing 0.
    for (int z = 6; z <= 8; ++z) EXPECT_EQ(name_at(12, 206, z), "default:nyancat_rainbow");
}

TEST_F(BaseMapgen, CellsRepeatTheirOffsetsAndKeepTriesInsideTheChunk) {
    const mods::NodeBox chunk = chunk_box(0, 0, 0);
    const mods::mapgen_cells::CellPass pass{platform::perlin_noise(329, 3, 0.6, 100), 16, [](double) { return 99; }, 1};
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> offsets_by_cell;
    mods::mapgen_cells::for_each_try(pass, chunk, 42, [&](mods::mapgen_cells::Try t) {
        EXPECT_TRUE(chunk.contains_column(t.x, t.z)) << t.x << "," << t.z;
        // Offsets are taken from the cell's own corner, which makes cells in different places
        // comparable.
        offsets_by_cell[{t.cell_x, t.cell_z}].push_back({t.x - t.cell_x, t.z - t.cell_z});
    });
    // An 80-node chunk cut into 16-node cells gives 5 by 5.
    ASSERT_EQ(offsets_by_cell.size(), 25u);
    // The map's smallest key is the cell at the chunk's low corner. It is not an edge cell, so its
    // list is complete and can serve as the reference.
    const auto& first = offsets_by_cell.begin()->second;
    // The pass's function returns 99, and a complete cell makes 100 tries.
    ASSERT_EQ(first.size(), 100u);
    bool edge_tries_dropped = false;
    for (const auto& [cell, offsets] : offsets_by_cell) {
        // The last row of cells starts 64 past the chunk's corner, at 32 here, and ends at 47. An
        // offset of 16 would land on 48, outside the chunk.
        const bool edge = cell.first == int(chunk.min.x) + 64 || cell.second == int(chunk.min.z) + 64;
        if (!edge) {
            EXPECT_EQ(offsets, first);
        } else if (offsets.size() < first.size()) {
            // An edge cell may still keep its full list if no try fell outside, so one shortened
            // cell is enough.
            edge_tries_dropped = true;
        }
    }
    EXPECT_TRUE(edge_tries_dropped) << "tries one column past the chunk are drawn but not made";
}

}  // namespace
