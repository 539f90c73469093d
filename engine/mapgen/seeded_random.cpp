/*
 * Steps a 64-bit linear congruential state and scrambles each old state into 32 output bits. The
 * other draws are built on next_u32, and rejection makes some take extra steps, so adding,
 * removing or reordering calls changes the values that follow.
 */
#include "engine/mapgen/seeded_random.hpp"

#include <utility>

#include "engine/mapgen/hashing.hpp"

namespace engine::mapgen {

namespace {
constexpr std::uint64_t pcg_multiplier = 6364136223846793005ull;
}

SeededRandom::SeededRandom(std::uint64_t seed) {
    // The increment must be odd for the state to run through its full period of 2^64.
    increment_ = (mix64(seed ^ 0xDA3E39CB94B95BDBull) << 1) | 1u;
    state_ = 0;
    next_u32();
    state_ += mix64(seed);
    next_u32();
}

std::uint32_t SeededRandom::next_u32() {
    const std::uint64_t old = state_;
    state_ = old * pcg_multiplier + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint64_t SeededRandom::next_u64() {
    // The halves are drawn in separate statements, which fixes their order.
    const std::uint64_t high = next_u32();
    return (high << 32) | next_u32();
}

// Lemire's multiply-and-reject: exact uniformity with one draw in the common case.
std::uint32_t SeededRandom::next_below(std::uint32_t bound) {
    if (bound == 0) return 0;
    std::uint64_t product = std::uint64_t{next_u32()} * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        // This is 2^32 mod bound. For a bound of 10 it is 6, so low words 0..5 are redrawn and
        // each result keeps equally many draws.
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = std::uint64_t{next_u32()} * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

std::uint64_t SeededRandom::next_below_u64(std::uint64_t bound) {
    if (bound <= 0xFFFFFFFFull) return next_below(static_cast<std::uint32_t>(bound));
    // Reject the top partial copy of the range.
    const std::uint64_t limit = (0ull - bound) % bound;  // 2^64 mod bound
    for (;;) {
        const std::uint64_t draw = next_u64();
        if (draw >= limit) return draw % bound;
    }
}

std::int64_t SeededRandom::next(std::int64_t min, std::int64_t max) {
    if (max < min) std::swap(min, max);
    // Unsigned subtraction gives the right span even where the signed difference would overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    // For the full 64-bit range span + 1 would wrap to 0, so a raw draw is used.
    const std::uint64_t offset = span == ~0ull ? next_u64() : next_below_u64(span + 1);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(min) + offset);
}

double SeededRandom::next_fraction() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

}  // namespace engine::mapgen
