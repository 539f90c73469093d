#pragma once
// The cells waiting for the liquid flow, by the round in which they are due, and the cells
// parked until their block (or a block beside them) is loaded again. A cell is listed at most
// once per due round; queued again for a later round while due earlier, it stays earlier.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/map/block_pos.hpp"

namespace engine {

class LiquidQueue {
public:
    // The round now being worked; cells queued while it runs are due in later rounds.
    std::uint64_t round() const { return round_; }

    void push(const NodePos& p, std::uint64_t due);
    // Queued for the round after the current one.
    void push_next(const NodePos& p) { push(p, round_ + 1); }

    // The next cell due by the current round, if any (taken off the queue).
    bool pop_due(NodePos& out);
    // Whether cells are due by the current round.
    bool round_unfinished() const { return !buckets_.empty() && buckets_.begin()->first <= round_; }
    // Starts the next round.
    void advance() { ++round_; }

    // Keeps the cell until the block bp arrives.
    void park(BlockPos bp, const NodePos& p);
    // Queues the cells parked for bp for the next round.
    void unpark(BlockPos bp);
    bool has_parked() const { return !parked_.empty(); }

    bool empty() const { return pending_.empty() && parked_.empty(); }
    std::size_t pending_count() const { return pending_.size(); }
    std::size_t parked_count() const { return parked_keys_.size(); }

    // Every waiting and parked cell as text ("x y z" lines), and back: the cells read are
    // parked under their own blocks, to be queued when those arrive. Lines that are not three
    // whole numbers are skipped; answers how many were.
    std::string to_text() const;
    std::size_t read_text(std::string_view text);

private:
    static std::uint64_t key(const NodePos& p) {
        return (std::uint64_t(std::uint32_t(p.x) & 0x1fffff) << 42) |
               (std::uint64_t(std::uint32_t(p.y) & 0x1fffff) << 21) | (std::uint64_t(std::uint32_t(p.z) & 0x1fffff));
    }

    std::uint64_t round_ = 0;
    std::map<std::uint64_t, std::vector<NodePos>> buckets_;     // by due round
    std::unordered_map<std::uint64_t, std::uint64_t> pending_;  // cell key -> earliest due round
    std::unordered_map<BlockPos, std::vector<NodePos>, BlockPosHash> parked_;
    std::unordered_map<std::uint64_t, BlockPos> parked_keys_;  // a cell is parked once
};

}  // namespace engine
