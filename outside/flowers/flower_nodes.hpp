#pragma once
// Stand-ins for the flowers package's six flower nodes: small plants that players walk through.
#include <array>

#include "platform/media.hpp"

namespace outside::flowers {

inline constexpr std::array<const char*, 6> flower_names = {
    "flowers:tulip",           "flowers:rose",     "flowers:dandelion_yellow",
    "flowers:dandelion_white", "flowers:geranium", "flowers:viola",
};

// Registers the six flowers with the given sounds.
void define_flower_nodes(const platform::NodeSoundSet& sounds);

}  // namespace outside::flowers
