#pragma once
// A deterministic random sequence (PCG32, XSH-RR output): the same seed gives the same
// draws on every platform and in every run.
#include <cstdint>

namespace engine::mapgen {

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed);

    // The generator's whole state, so that a sequence can be carried as a value and resumed.
    struct State {
        std::uint64_t state = 0;
        std::uint64_t increment = 1;
    };
    explicit SeededRandom(State state) : state_(state.state), increment_(state.increment | 1u) {}
    State state() const { return {state_, increment_}; }

    // A whole number from min to max, both ends included, every value equally likely.
    // Bounds given the wrong way round are taken as the same range.
    std::int64_t next(std::int64_t min, std::int64_t max);
    // A fraction in [0, 1) with 53 random bits.
    double next_fraction();

    std::uint32_t next_u32();
    // A whole number in 0..bound-1, unbiased; 0 for a bound of 0.
    std::uint32_t next_below(std::uint32_t bound);

private:
    std::uint64_t next_u64();
    // Unbiased 0..bound-1 for bounds up to 2^64 - 1.
    std::uint64_t next_below_u64(std::uint64_t bound);

    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

}  // namespace engine::mapgen
