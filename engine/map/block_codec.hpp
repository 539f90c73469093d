#pragma once
// The stored form of a map block. Contents are named through a per-block name table, so
// content ids need not agree between runs and aliases apply when a block is read back.
// The form is versioned and check-summed: damaged or cut data decodes to nothing.
#include <optional>
#include <string>
#include <string_view>

#include "engine/map/map_block.hpp"

namespace engine {

class Registry;

std::string encode_block(const MapBlock& block, const Registry& registry);
std::optional<MapBlock> decode_block(std::string_view data, BlockPos pos, Registry& registry);
// The same, decoding into `out` (left in an unspecified state on failure).
bool decode_block_into(std::string_view data, BlockPos pos, Registry& registry, MapBlock& out);

}  // namespace engine
