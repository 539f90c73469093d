#pragma once
// The 3x3x3 loaded blocks around one block, for reading nodes just past its faces.
#include <array>
#include <cstdint>

#include "engine/map/map.hpp"

namespace engine {

class NeighborBlocks {
public:
    NeighborBlocks(Map& map, BlockPos center) : map_(map), center_(center) {}

    // The block holding the node at a position local to the centre block (each coordinate
    // in -1..16); nullptr where not loaded. Each of the 27 is looked up when first needed.
    const MapBlock* block_for(int x, int y, int z) {
        const int s = slot(x) + 3 * slot(y) + 9 * slot(z);
        const std::uint32_t bit = std::uint32_t{1} << s;
        if (!(known_ & bit)) {
            blocks_[s] = map_.block({center_.x + slot(x) - 1, center_.y + slot(y) - 1, center_.z + slot(z) - 1});
            known_ |= bit;
        }
        return blocks_[s];
    }
    // Call after anything that may have loaded, unloaded or replaced blocks.
    void invalidate() { known_ = 0; }

private:
    static int slot(int local) { return (local >> 4) + 1; }  // -1 -> 0, 0..15 -> 1, 16 -> 2

    Map& map_;
    BlockPos center_;
    std::array<const MapBlock*, 27> blocks_{};
    std::uint32_t known_ = 0;  // bit per slot already looked up
};

}  // namespace engine
