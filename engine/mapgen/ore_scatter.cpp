/*
 * Replaces host nodes in a chunk's content and param2 arrays with clusters of ore. resolve_ore
 * turns a definition into checked, capped numbers; scatter_ores gives each ore a generator seeded
 * from the chunk seed and the ore's list position, then hands it to Scatter, which draws the
 * clusters and writes the nodes. The ores share the same arrays, so a later ore sees what earlier
 * ones placed, and reordering the list changes both the draws and the result.
 */
#include "engine/mapgen/ore_scatter.hpp"

#include <algorithm>
#include <limits>
#include <numeric>

#include "engine/mapgen/hashing.hpp"
#include "engine/mapgen/seeded_random.hpp"
#include "platform/text.hpp"

namespace engine::mapgen {
namespace {

// A scatter dense enough to cover its range several times over stops after drawing this
// many nodes per node of the range.
constexpr std::int64_t draws_per_node_limit = 4;

// Negating the smallest int would overflow, so it maps to the largest one and an open-ended lower
// bound mirrors to an open-ended upper bound.
int negated(int v) { return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -v; }

class Scatter {
public:
    Scatter(const ChunkArea& area, std::vector<platform::ContentId>& content, std::vector<std::uint8_t>& param2)
        : area_(area), content_(content), param2_(param2) {}

    // Clips the heights to the chunk first. A range that misses the chunk returns before drawing,
    // so it leaves rng where it was for a following call.
    void ore(SeededRandom& rng, const ResolvedOre& ore, int height_min, int height_max) {
        const NodePos min = area_.min(), max = area_.max();
        const int y_min = std::max(min.y, height_min), y_max = std::min(max.y, height_max);
        if (y_min > y_max) return;

        const std::int64_t volume = std::int64_t{ChunkArea::side} * ChunkArea::side * (y_max - y_min + 1);
        // A volume of 1000 at scarcity 300 gives 3 clusters, and the remainder of 100 adds a
        // fourth with odds 100 in 300, about 3.33 on average.
        std::int64_t clusters = volume / ore.cluster_scarcity;
        // The remainder gives one more cluster with matching odds, so thin height ranges
        // still get their share.
        if (static_cast<std::int64_t>(rng.next_below(static_cast<std::uint32_t>(ore.cluster_scarcity))) <
            volume % ore.cluster_scarcity)
            ++clusters;

        const int size = ore.cluster_size;
        const int cells = size * size * size;
        const int count = std::min(ore.cluster_ore_count, cells);
        // Bounds the work for very dense ores: volume 1000 with 8 nodes per cluster allows at most
        // 4 * 1000 / 8 = 500 clusters. The inner maximum keeps the cap from reaching 0 when one
        // cluster holds far more nodes than the clipped range.
        clusters = std::min(clusters, std::max<std::int64_t>(1, draws_per_node_limit * volume / count));

        order_.resize(static_cast<std::size_t>(cells));
        std::iota(order_.begin(), order_.end(), 0);
        for (std::int64_t c = 0; c < clusters; ++c) {
            const int x0 = static_cast<int>(rng.next(min.x, max.x - size + 1));
            // A height range thinner than the cube starts at y_min. Without the inner maximum the
            // upper bound could fall below y_min, and next() would swap the bounds and start the
            // cluster too low.
            const int y0 = static_cast<int>(rng.next(y_min, std::max(y_min, y_max - size + 1)));
            const int z0 = static_cast<int>(rng.next(min.z, max.z - size + 1));
            // A partial shuffle picks `count` distinct cells of the cube. The order left
            // behind is still a permutation, so it needs no reset between clusters.
            for (int i = 0; i < count; ++i) {
                int cell = order_[static_cast<std::size_t>(i)];
                // When the count fills the whole cube each cell is used anyway, so no draws are
                // spent on choosing.
                if (count < cells) {
                    const auto j = static_cast<std::size_t>(i) + rng.next_below(static_cast<std::uint32_t>(cells - i));
                    std::swap(order_[static_cast<std::size_t>(i)], order_[j]);
                    cell = order_[static_cast<std::size_t>(i)];
                }
                // Cells number the cube x fastest, then y, then z. With size 3, cell 14 is x 2, y
                // 1, z 1.
                const int y = y0 + (cell / size) % size;
                if (y > y_max) continue;
                const std::size_t index = area_.index(x0 + cell % size, y, z0 + cell / (size * size));
                // Cells that miss the host are skipped, not redrawn, so a cluster may place fewer
                // than `count` nodes.
                if (content_[index] != ore.wherein) continue;
                content_[index] = ore.ore;
                param2_[index] = ore.ore_param2;
            }
        }
    }

private:
    const ChunkArea& area_;
    std::vector<platform::ContentId>& content_;
    std::vector<std::uint8_t>& param2_;
    // Kept as a member so its storage is reused from one ore to the next.
    std::vector<int> order_;
};

}  // namespace

bool has_flag(std::string_view flags, std::string_view flag) {
    while (true) {
        const auto comma = flags.find(',');
        // Without a comma, substr takes the rest of the list, so the last flag is compared before
        // the loop gives up.
        if (platform::trimmed(flags.substr(0, comma), platform::spaces_and_tabs) == flag) return true;
        if (comma == std::string_view::npos) return false;
        flags.remove_prefix(comma + 1);
    }
}

std::optional<ResolvedOre> resolve_ore(const platform::OreDef& def,
                                       const std::function<platform::ContentId(std::string_view)>& content_id) {
    if (def.cluster_scarcity < 1 || def.cluster_ore_count < 1 || def.cluster_size < 1) return std::nullopt;
    if (def.height_min > def.height_max) return std::nullopt;
    if (def.ore_param2 < 0 || def.ore_param2 > 255) return std::nullopt;
    ResolvedOre r;
    r.ore = content_id(def.ore);
    r.wherein = content_id(def.wherein);
    r.cluster_scarcity = def.cluster_scarcity;
    // The size must be capped before the count, which is limited by the cube of the capped size.
    // The cap also guarantees that a cluster fits the chunk in x and z.
    r.cluster_size = std::min(def.cluster_size, ChunkArea::side);
    r.cluster_ore_count = std::min(def.cluster_ore_count, r.cluster_size * r.cluster_size * r.cluster_size);
    r.height_min = def.height_min;
    r.height_max = def.height_max;
    r.mirrored = has_flag(def.flags, "absheight");
    r.ore_param2 = static_cast<std::uint8_t>(def.ore_param2);
    return r;
}

void scatter_ores(std::uint64_t chunk_seed, const ChunkArea& area, const std::vector<ResolvedOre>& ores,
                  std::vector<platform::ContentId>& content, std::vector<std::uint8_t>& param2) {
    if (content.size() != ChunkArea::volume || param2.size() != ChunkArea::volume) return;
    Scatter scatter(area, content, param2);
    for (std::size_t i = 0; i < ores.size(); ++i) {
        const ResolvedOre& ore = ores[i];
        // Repeats the limits for entries not built by resolve_ore: a scarcity or count of 0 would
        // divide by zero in Scatter::ore.
        if (ore.cluster_scarcity < 1 || ore.cluster_size < 1 || ore.cluster_size > ChunkArea::side ||
            ore.cluster_ore_count < 1 || ore.height_min > ore.height_max)
            continue;
        // Seeding by list position keeps the streams apart, so a skipped ore does not shift the
        // draws of the others.
        SeededRandom rng(combine_seed(chunk_seed, i));
        const int low = ore.height_min, high = ore.height_max;
        if (!ore.mirrored) {
            scatter.ore(rng, ore, low, high);
        } else if (low <= 0 && high >= 0) {
            // The range and its mirror overlap around 0: scatter their union once.
            scatter.ore(rng, ore, std::min(low, negated(high)), std::max(high, negated(low)));
        } else {
            scatter.ore(rng, ore, low, high);
            // Heights 20..50 are scattered again at -50..-20, continuing the same generator.
            scatter.ore(rng, ore, negated(high), negated(low));
        }
    }
}

}  // namespace engine::mapgen
