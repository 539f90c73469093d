/*
 * Ids are kept as bits in 64-bit words that grow on demand, so an id past the last word simply
 * counts as absent.
 */
#pragma once
// A set of content ids as a flat bitset: membership costs one shift and one mask.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/world_records.hpp"

namespace engine {

class ContentIdSet {
public:
    void insert(platform::ContentId id) {
        // Id 130 goes to word 2, bit 2: 130 >> 6 is 2 and 130 & 63 is 2.
        const std::size_t word = id >> 6;
        if (word >= words_.size()) words_.resize(word + 1, 0);
        words_[word] |= std::uint64_t{1} << (id & 63);
        // Inserting the same id twice counts twice, so only zero or non-zero is meaningful here.
        ++size_;
    }
    bool contains(platform::ContentId id) const {
        const std::size_t word = id >> 6;
        return word < words_.size() && ((words_[word] >> (id & 63)) & 1) != 0;
    }
    bool contains_any(std::span<const platform::ContentId> ids) const {
        for (platform::ContentId id : ids)
            if (contains(id)) return true;
        return false;
    }
    bool empty() const { return size_ == 0; }
    bool same_members(const ContentIdSet& other) const {
        const std::size_t n = std::max(words_.size(), other.words_.size());
        // Words past the end of the shorter vector read as 0, so sets of different lengths can
        // still be equal.
        for (std::size_t w = 0; w < n; ++w)
            if ((w < words_.size() ? words_[w] : 0) != (w < other.words_.size() ? other.words_[w] : 0)) return false;
        return true;
    }

private:
    std::vector<std::uint64_t> words_;
    std::size_t size_ = 0;  // insertions, so empty() needs no scan
};

}  // namespace engine
