#pragma once
// Relights part of the loaded map in place, touching only what depends on it.
//
// A job is given the nodes (single nodes or whole blocks) whose content or light is in
// doubt, with the light each of them gave off before. For the day and the night light in
// turn it
//  1. takes their light away and, from them outwards, the light of every node that may have
//     had it through them (light falling off one level a node, or sunlight straight below);
//  2. lights them again from their own sources, the sky and the nodes around, and spreads
//     that light back into the emptied nodes and beyond.
// So a change costs about the volume its light reaches (a light source: under 15 nodes each
// way), except that sunlight follows a column down as far as the map is loaded.
//
// Rules: light enters nodes that let it in (LightTraits::lets_light) and loses one level a
// node; a node that passes sunlight and lies straight below a sunlit node (day light 15), or
// below space that is not loaded, is sunlit itself. Nodes that do not let light in keep their
// param1 untouched, though a light source among them still lights its neighbours.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/light/light_traits.hpp"
#include "engine/map/block_pos.hpp"

namespace engine {

class Map;
struct MapBlock;

struct LightStats {
    std::size_t lit = 0;       // light values raised
    std::size_t darkened = 0;  // light values taken away
    std::size_t blocks = 0;    // blocks the job looked into
};

class LightSolver {
public:
    // Starts a new job; the map must not lose blocks until run() returns.
    void begin(Map& map, const LightTraits& traits);
    // Relights a whole loaded block. `old_light` holds, for each node in block order, the
    // light it gave off before: its param1 if it let light in, else its source level in both
    // halves; nullptr takes the block as it stands.
    void add_block(BlockPos bp, const std::uint8_t* old_light);
    void add_node(const NodePos& p, std::uint8_t old_light);
    LightStats run();

private:
    // A node as the solver sees it: the slot of its block (high bits) and its index there.
    using Cell = std::uint32_t;
    static constexpr Cell no_cell = ~Cell{0};
    static constexpr std::int32_t unknown_slot = -2, no_slot = -1;

    struct Slot {
        MapBlock* block = nullptr;
        BlockPos pos;
        std::array<std::int32_t, 6> next{};  // the slots of the six blocks around
        std::int32_t region = -1;            // index in region_slots_ when relit whole
    };
    struct RegionNode {
        Cell cell;
        std::uint8_t old_light;
    };

    std::int32_t slot_for(BlockPos bp, MapBlock* block);
    std::int32_t next_slot(std::int32_t slot, int dir);
    // The node next to c, or no_cell where not loaded.
    Cell neighbour(Cell c, int dir) {
        static constexpr Cell mask[6] = {0x00f, 0x00f, 0x0f0, 0x0f0, 0xf00, 0xf00};
        static constexpr Cell edge[6] = {0x00f, 0, 0x0f0, 0, 0xf00, 0};
        static constexpr int step[6] = {1, -1, 16, -16, 256, -256};
        if ((c & mask[dir]) != edge[dir]) return c + static_cast<Cell>(step[dir]);
        return across(c, dir);
    }
    Cell across(Cell c, int dir);

    platform::ContentId content(Cell c) const;
    std::uint8_t& param1(Cell c);
    int light(Cell c, int shift) { return (param1(c) >> shift) & 15; }
    void set_light(Cell c, int shift, int level);
    bool in_region_block(Cell c) const { return slots_[c >> 12].region >= 0; }
    // Sunlight reaches the node from above as the map stands.
    bool sun_from_above(Cell c);

    void clear_region();
    void fill_region_sunlight();
    void relight_bank(int shift);
    void seed_removal_at(Cell c, int old_level, int shift);
    void check_removal(Cell n, int from_level, bool below, int shift);
    void seed_light_at(Cell c, int shift);
    void seed_region_sunlight(std::size_t region);
    void push(Cell c, int level) { buckets_[level].push_back(c); }
    template <int dir> void spread_to(Cell c, int level, int shift, LightTraits::View table);
    void spread(int shift);
    void release_large_scratch();

    Map* map_ = nullptr;
    std::uint64_t removals_at_begin_ = 0;  // the map's removals(): slots keep block pointers
    const LightTraits* traits_ = nullptr;
    std::vector<Slot> slots_;
    std::unordered_map<BlockPos, std::int32_t, BlockPosHash> slot_of_;
    std::vector<std::int32_t> region_slots_;  // blocks relit whole
    std::vector<std::uint8_t> region_old_;    // their old light, block_volume a block
    std::vector<bool> region_dark_;           // per such block: it had no light at all
    // Per column of each such block (x + 16 z): the lowest sunlit y, or 16 for none.
    std::vector<std::uint8_t> region_sun_end_;
    // Per such block: 1 when sunlight passes all its columns, 2 when it reaches them all.
    std::vector<std::uint8_t> region_open_;
    std::vector<Cell> region_sources_;  // their nodes that give light
    std::vector<RegionNode> region_nodes_;
    std::vector<std::pair<Cell, std::uint8_t>> removal_;
    std::vector<Cell> reseeds_;
    std::array<std::vector<Cell>, 16> buckets_;
    LightStats stats_;
};

}  // namespace engine
