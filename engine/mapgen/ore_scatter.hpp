#pragma once
// Scatter ores: clusters of ore nodes spread through the stone (or whatever the ore names
// as its host) of each new chunk.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/mapgen/chunk_area.hpp"
#include "platform/world_records.hpp"

namespace engine::mapgen {

struct ResolvedOre {
    platform::ContentId ore = 0;
    platform::ContentId wherein = 0;
    int cluster_scarcity = 1;   // on average one cluster per this many nodes of the height range
    int cluster_ore_count = 1;  // ore nodes per cluster
    int cluster_size = 1;       // side of the cube a cluster lies in
    int height_min = 0, height_max = 0;
    bool mirrored = false;  // "absheight": also at -height_max..-height_min
    std::uint8_t ore_param2 = 0;
};

// An ore definition with its node names looked up. Nothing for a kind other than "scatter",
// a scarcity, count or size below 1, a height range that is empty, or a param2 outside
// 0..255. The cluster size is capped at the chunk side and the count at the cluster volume.
std::optional<ResolvedOre> resolve_ore(const platform::OreDef& def,
                                       const std::function<platform::ContentId(std::string_view)>& content_id);

// Whether a comma-separated flag list holds a flag.
bool has_flag(std::string_view flags, std::string_view flag);

// Scatters the ores in list order, each with its own draws from the chunk seed. An ore
// node replaces only its `wherein` node and lies within the ore's heights.
void scatter_ores(std::uint64_t chunk_seed, const ChunkArea& area, const std::vector<ResolvedOre>& ores,
                  std::vector<platform::ContentId>& content, std::vector<std::uint8_t>& param2);

}  // namespace engine::mapgen
