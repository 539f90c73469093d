#include "engine/map/block_contents.hpp"

#include <array>
#include <cstdint>

namespace engine {

const std::vector<platform::ContentId>& distinct_ids(MapBlock& block) {
    // The version also differs for a block replaced or reloaded at the same place.
    if (block.ids_version == block.content_version) return block.distinct_ids;
    std::vector<platform::ContentId>& ids = block.distinct_ids;
    ids.clear();
    std::array<std::uint64_t, 1024> seen{};  // every 16-bit id
    platform::ContentId previous = block.content[0];
    ids.push_back(previous);
    seen[previous >> 6] |= std::uint64_t{1} << (previous & 63);
    for (const platform::ContentId id : block.content) {
        if (id == previous) continue;  // runs of one content are the common case
        previous = id;
        std::uint64_t& word = seen[id >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (id & 63);
        if (word & bit) continue;
        word |= bit;
        ids.push_back(id);
    }
    block.ids_version = block.content_version;
    return ids;
}

} // namespace engine
