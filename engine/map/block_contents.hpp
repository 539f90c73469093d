#pragma once
// Which content ids a block holds and how many nodes hold each, so a pass can skip a block by a
// short list instead of its 4096 nodes. Kept on the block and rebuilt once its content changed.
#include <vector>

#include "engine/map/map_block.hpp"

namespace engine {

// The distinct content ids of the block, in no particular order; block.id_counts[k] nodes
// hold the k-th (4096 reads as 0).
const std::vector<platform::ContentId>& distinct_ids(MapBlock& block);

} // namespace engine
