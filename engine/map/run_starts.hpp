#pragma once
// Where the runs of equal values of a flat array start, as a bit mask: bit i is set where
// values[i] differs from values[i - 1], and bit 0 always. One pass of 16-byte compares, so a
// caller walks the runs by their set bits instead of comparing value by value.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

template <std::size_t N> struct RunStarts { std::array<std::uint64_t, N / 64> words{}; };

template <class T, std::size_t N> RunStarts<N> run_starts(const std::array<T, N>& values) {
    static_assert(N % 64 == 0 && (sizeof(T) == 1 || sizeof(T) == 2));
    RunStarts<N> starts;
    const T* v = values.data();
#if defined(__SSE2__)
    constexpr std::size_t per_load = 16 / sizeof(T);
    // 16 lanes of "equal to the value before" (all ones) or not, for the values at i..i+15.
    const auto same_as_before = [v](std::size_t i) -> unsigned {
        const auto at = [v](std::size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + k)); };
        // The value before the first has none: shifted in as anything, its bit is forced below.
        const auto before = [&](std::size_t k) { return k == 0 ? _mm_slli_si128(at(0), sizeof(T)) : at(k - 1); };
        if constexpr (sizeof(T) == 1) {
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(at(i), before(i))));
        } else {
            const __m128i low = _mm_cmpeq_epi16(at(i), before(i));
            const __m128i high = _mm_cmpeq_epi16(at(i + per_load), before(i + per_load));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        }
    };
    for (std::size_t w = 0; w < N / 64; ++w) {
        std::uint64_t same = 0;
        for (std::size_t part = 0; part < 4; ++part)
            same |= static_cast<std::uint64_t>(same_as_before(w * 64 + part * 16)) << (part * 16);
        starts.words[w] = ~same;
    }
#else
    for (std::size_t i = 1; i < N; ++i)
        if (v[i] != v[i - 1]) starts.words[i / 64] |= std::uint64_t{1} << (i % 64);
#endif
    starts.words[0] |= 1;
    return starts;
}

// Calls `run(first, length)` for each run in order.
template <std::size_t N, class Run> void for_each_run(const RunStarts<N>& starts, Run&& run) {
    std::size_t first = 0;
    for (std::size_t w = 0; w < starts.words.size(); ++w) {
        for (std::uint64_t bits = starts.words[w]; bits != 0; bits &= bits - 1) {
            const std::size_t at = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            if (at == 0) continue;
            run(first, at - first);
            first = at;
        }
    }
    run(first, N - first);
}

}  // namespace engine
