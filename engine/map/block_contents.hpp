#pragma once
// Which content ids a block holds, so a pass can skip a block by a short list instead of its
// 4096 nodes. Kept on the block and rebuilt once its content changed.
#include <vector>

#include "engine/map/map_block.hpp"

namespace engine {

// The distinct content ids of the block, in no particular order.
const std::vector<platform::ContentId>& distinct_ids(MapBlock& block);

} // namespace engine
