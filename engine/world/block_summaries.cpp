/*
 * Caches the distinct content ids of each block by position. A pass calls ids_in() for its blocks,
 * which marks them, then forget_unvisited(), which drops the unmarked entries and clears the
 * marks.
 */
#include "engine/world/block_summaries.hpp"

namespace engine {

// An empty list means a new entry, since collecting yields at least one id. The reference is valid
// until the entry is rebuilt or dropped.
const std::vector<platform::ContentId>& BlockSummaries::ids_in(const MapBlock& block) {
    Entry& e = entries_[block.pos];
    e.visited = true;
    // The version also differs for a block replaced or reloaded at the same place.
    if (e.ids.empty() || e.content_version != block.content_version) {
        collect(block, e.ids, seen_);
        e.content_version = block.content_version;
    }
    return e.ids;
}

void BlockSummaries::forget_unvisited() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.visited) {
            it = entries_.erase(it);
        } else {
            it->second.visited = false;
            ++it;
        }
    }
}

void BlockSummaries::collect(const MapBlock& block, std::vector<platform::ContentId>& ids,
                             std::vector<std::uint64_t>& seen) {
    ids.clear();
    if (seen.size() < 1024) seen.assign(1024, 0);  // every 16-bit id
    platform::ContentId previous = block.content[0];
    ids.push_back(previous);
    // Id 130 sets bit 2 of word 2.
    seen[previous >> 6] |= std::uint64_t{1} << (previous & 63);
    for (platform::ContentId id : block.content) {
        if (id == previous) continue;  // runs of one content are the common case
        previous = id;
        std::uint64_t& word = seen[id >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (id & 63);
        if (word & bit) continue;
        word |= bit;
        ids.push_back(id);
    }
    // Zeroing the words of the listed ids clears every bit set above without touching all 1024
    // words.
    for (platform::ContentId id : ids) seen[id >> 6] = 0;
}

} // namespace engine
