#include "engine/map/block_contents.hpp"

#include <cstddef>
#include <cstdint>

namespace engine {

const std::vector<platform::ContentId>& distinct_ids(MapBlock& block) {
    // The version also differs for a block replaced or reloaded at the same place.
    if (block.ids_version == block.content_version) return block.distinct_ids;
    std::vector<platform::ContentId>& ids = block.distinct_ids;
    std::vector<std::uint16_t>& counts = block.id_counts;
    ids.clear();
    counts.clear();
    // Runs of one content are the common case: each run adds to its id's count at once.
    const auto count_run = [&](platform::ContentId id, int length) {
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (ids[k] == id) {
                counts[k] = static_cast<std::uint16_t>(counts[k] + length);
                return;
            }
        ids.push_back(id);
        counts.push_back(static_cast<std::uint16_t>(length));
    };
    int run_start = 0;
    for (int i = 1; i < block_volume; ++i)
        if (block.content[i] != block.content[i - 1]) {
            count_run(block.content[i - 1], i - run_start);
            run_start = i;
        }
    count_run(block.content[block_volume - 1], block_volume - run_start);
    block.ids_version = block.content_version;
    return ids;
}

} // namespace engine
