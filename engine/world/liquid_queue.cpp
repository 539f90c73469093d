/*
 * Keeps cells in two stores: waiting ones in buckets by due round, parked ones by block. pending_
 * holds the round that counts for each waiting cell, and pop_due drops bucket entries that
 * disagree with it. unpark moves a block's cells into the next round. Saved text carries no
 * rounds, and reading it parks every cell it accepts.
 */
#include "engine/world/liquid_queue.hpp"

#include <cassert>
#include <charconv>

#include "engine/map/world_pos.hpp"

namespace engine {

namespace {
// A cell's key is its own while each coordinate fits 21 bits: the world and a node beyond it.
[[maybe_unused]] bool fits_key(const NodePos& p) {
    // The range is -1048576 to 1048575. key() masks to 21 bits, so x = 1048576 would share a key
    // with x = -1048576.
    constexpr int half = 1 << 20;
    return p.x >= -half && p.x < half && p.y >= -half && p.y < half && p.z >= -half && p.z < half;
}
}  // namespace

void LiquidQueue::push(const NodePos& p, std::uint64_t due) {
    assert(fits_key(p));
    // A cell pushed during a round must not join it, or draining that round might not end: in
    // round 5, due 3 becomes 6.
    if (due <= round_) due = round_ + 1;
    auto [it, added] = pending_.try_emplace(key(p), due);
    if (!added) {
        if (it->second <= due) return;
        // Due 9, then pushed for 7: both buckets list the cell, but only 7 matches pending_.
        it->second = due;  // the later entry is skipped when its round comes
    }
    buckets_[due].push_back(p);
}

bool LiquidQueue::pop_due(NodePos& out) {
    while (!buckets_.empty() && buckets_.begin()->first <= round_) {
        auto first = buckets_.begin();
        std::vector<NodePos>& cells = first->second;
        if (cells.empty()) {
            buckets_.erase(first);
            continue;
        }
        // Taken from the back, so within a round the cell pushed last comes out first.
        const NodePos p = cells.back();
        cells.pop_back();
        const auto it = pending_.find(key(p));
        if (it == pending_.end() || it->second != first->first) continue;  // queued earlier since
        pending_.erase(it);
        out = p;
        return true;
    }
    return false;
}

void LiquidQueue::park(BlockPos bp, const NodePos& p) {
    assert(fits_key(p));
    // The first block wins: parking the cell again under another block changes nothing.
    if (parked_keys_.try_emplace(key(p), bp).second) parked_[bp].push_back(p);
}

void LiquidQueue::unpark(BlockPos bp) {
    const auto it = parked_.find(bp);
    if (it == parked_.end()) return;
    const std::vector<NodePos> cells = std::move(it->second);
    parked_.erase(it);
    for (const NodePos& p : cells) {
        parked_keys_.erase(key(p));
        push_next(p);
    }
}

std::string LiquidQueue::to_text() const {
    std::string out;
    const auto line = [&](const NodePos& p) {
        for (const int v : {p.x, p.y, p.z}) out.append(std::to_string(v)).push_back(' ');
        out.back() = '\n';
    };
    for (const auto& [due, cells] : buckets_)
        for (const NodePos& p : cells) {
            // Skips entries superseded by an earlier round, as pop_due does.
            const auto it = pending_.find(key(p));
            if (it != pending_.end() && it->second == due) line(p);
        }
    for (const auto& [bp, cells] : parked_)
        for (const NodePos& p : cells) line(p);
    return out;
}

std::size_t LiquidQueue::read_text(std::string_view text) {
    std::size_t skipped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty()) continue;
        int v[3] = {};
        const char* at = line.data();
        const char* stop = line.data() + line.size();
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            // Exactly one space is accepted between numbers, since from_chars does not skip
            // blanks: "1  2 3" counts as skipped.
            if (i > 0) ok = at < stop && *at++ == ' ';
            if (!ok) break;
            const auto [next, ec] = std::from_chars(at, stop, v[i]);
            ok = ec == std::errc() && next != at;
            at = next;
        }
        const NodePos p{v[0], v[1], v[2]};
        // Trailing characters and positions outside the world also count as skipped.
        if (!ok || at != stop || !in_world(p)) {
            ++skipped;
            continue;
        }
        park(block_containing(p), p);
    }
    return skipped;
}

}  // namespace engine
