#pragma once
// The tree growers: a tree whose trunk stands at pos, written into a voxel buffer's content
// list, every random choice drawn from one generator made from the seed.
#include <cstdint>

#include "platform/geometry.hpp"
#include "platform/world_records.hpp"

namespace mods::trees {

void grow_tree(platform::ContentList& data, const platform::BoxIndexer& a, const platform::Position& pos,
               bool is_apple_tree, std::int64_t seed);
void grow_jungletree(platform::ContentList& data, const platform::BoxIndexer& a, const platform::Position& pos,
                     std::int64_t seed);

}  // namespace mods::trees
