#pragma once
// A quick test of 16 content ids at once against the few ids a rule looks for in a block,
// so rows without any of them are passed over in a few vector operations.
#include <array>
#include <cstdint>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/world_records.hpp"

namespace engine {

class RowFilter {
public:
    static constexpr std::size_t max_ids = 4;

    // Usable for up to max_ids ids; with more, every row may hold one.
    explicit RowFilter(std::span<const platform::ContentId> ids) : usable_(!ids.empty() && ids.size() <= max_ids) {
        if (!usable_) return;
        for (std::size_t k = 0; k < max_ids; ++k) ids_[k] = ids[k < ids.size() ? k : 0];
    }

    bool usable() const { return usable_; }

    // Bit j set where row[j] is one of the filter's ids (usable filters only).
    std::uint32_t matches(const platform::ContentId* row) const {
#if defined(__SSE2__)
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8));
        __m128i hits_a = _mm_setzero_si128(), hits_b = _mm_setzero_si128();
        for (platform::ContentId id : ids_) {
            const __m128i want = _mm_set1_epi16(static_cast<short>(id));
            hits_a = _mm_or_si128(hits_a, _mm_cmpeq_epi16(a, want));
            hits_b = _mm_or_si128(hits_b, _mm_cmpeq_epi16(b, want));
        }
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(hits_a, hits_b)));
#else
        std::uint32_t mask = 0;
        for (int j = 0; j < 16; ++j)
            for (platform::ContentId id : ids_) mask |= std::uint32_t{row[j] == id} << j;
        return mask;
#endif
    }

private:
    std::array<platform::ContentId, max_ids> ids_{};
    bool usable_;
};

}  // namespace engine
