// Rare cat-shaped structures deep underground: a head and a straight rainbow tail.
#include <algorithm>
#include <cstdint>

#include "mods/default/default.hpp"
#include "mods/default/mapgen.hpp"
#include "platform/noise.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using platform::Position;

// Both heights belong to the range in which cats may start.
constexpr int lowest = -31000;
constexpr int highest = -32;
constexpr std::int64_t cat_seed_offset = 9324342;
// One try for each 4096 nodes, so a chunk of 80 by 80 by 80 nodes gets 125 tries.
constexpr std::int64_t volume_per_try = 16 * 16 * 16;
constexpr int one_in = 1001;  // a try places a cat when its draw from 0..1000 is 0

// Facing 0 and values outside 1 to 3 run the tail towards positive z.
Position tail_step(int facedir) {
    switch (facedir) {
        case 1: return {1, 0, 0};
        case 2: return {0, 0, -1};
        case 3: return {-1, 0, 0};
        default: return {0, 0, 1};
    }
}

}  // namespace

// Writes the head at pos and then up to length tail nodes in a straight line. Without a box
// nothing is cut off.
void DefaultTable::make_nyancat(const Position& pos, int facedir, int length,
                                const std::optional<NodeBox>& within) const {
    // A facing that does not fit into a byte is stored as 0 instead of being wrapped by the cast.
    const auto param2 = static_cast<std::uint8_t>(facedir >= 0 && facedir <= 255 ? facedir : 0);
    const Position step = tail_step(facedir);
    const auto inside = [&](const Position& p) { return !within || within->contains(p); };
    if (inside(pos)) platform::write_node(pos, {"default:nyancat", 0, param2});
    Position p = pos;
    for (int i = 0; i < length; ++i) {
        p = p + step;
        if (!inside(p)) return;  // the tail runs straight on, out of the box for good
        platform::write_node(p, {"default:nyancat_rainbow", 0, param2});
    }
}

namespace default_mapgen {

void generate_nyancats(std::uint64_t seed, const Position& minp, const Position& maxp) {
    // Only chunks wholly outside the range are dropped; one that overlaps it is cut to the shared
    // heights below.
    if (maxp.y < lowest || minp.y > highest) return;
    const int y_min = std::max(static_cast<int>(minp.y), lowest);
    const int y_max = std::min(static_cast<int>(maxp.y), highest);
    // Counts only the shared heights. An 80 by 80 chunk from y -32 to 47 shares a single layer,
    // 6400 nodes, and gets one try.
    const std::int64_t volume = static_cast<std::int64_t>(maxp.x - minp.x + 1) * (y_max - y_min + 1) *
                                static_cast<std::int64_t>(maxp.z - minp.z + 1);
    platform::RandomSource random =
        platform::seeded_random(static_cast<std::int64_t>(seed + static_cast<std::uint64_t>(cat_seed_offset)));
    const NodeBox chunk{minp, maxp};
    // The division rounds down, so a volume below 4096 nodes gets no try.
    for (std::int64_t t = volume / volume_per_try; t > 0; --t) {
        // A miss uses one draw and a hit six. All come from one generator, so changing their order
        // or number changes where a given seed puts its cats.
        if (platform::random_next(random, 0, one_in - 1) != 0) continue;
        const int x0 = platform::random_next(random, static_cast<int>(minp.x), static_cast<int>(maxp.x));
        const int y0 = platform::random_next(random, y_min, y_max);
        const int z0 = platform::random_next(random, static_cast<int>(minp.z), static_cast<int>(maxp.z));
        const int facedir = platform::random_next(random, 0, 3);
        const int length = platform::random_next(random, 3, 15);
        // The box is passed along because a tail of up to 15 nodes can run past the chunk's edge.
        default_().make_nyancat({double(x0), double(y0), double(z0)}, facedir, length, chunk);
    }
}

}  // namespace default_mapgen

}  // namespace mods
