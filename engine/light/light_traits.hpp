#pragma once
// What each content id does to light, one byte per id, looked up on the light hot paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/world_records.hpp"

namespace engine {

class Registry;

// The brightest light a node gives; 15 is left to the open sky.
inline constexpr int max_source_light = 14;
inline constexpr int sun_light = 15;

class LightTraits {
public:
    // Rebuilds the table when the registry has changed since the last call.
    void refresh(const Registry& registry);
    // Whether refresh has anything to do, for a registry at this revision and content count.
    bool stale(std::uint64_t revision, std::size_t count) const { return revision != revision_ || count != count_; }

    // Light enters the node and its param1 holds it: param1_mode "light" or passes_sunlight.
    bool lets_light(platform::ContentId id) const { return flags(id) & lets_bit; }
    // Sunlight falls through the node without losing strength.
    bool passes_sun(platform::ContentId id) const { return flags(id) & sun_bit; }
    // Light the node gives, 0..14.
    int source(platform::ContentId id) const { return flags(id) >> source_shift; }
    // The two contents do the same to light, so one may replace the other without relighting.
    bool same_light(platform::ContentId a, platform::ContentId b) const { return flags(a) == flags(b); }

    // The table for loops over many nodes: an id's traits in one byte, read through a view
    // whose place stays in a register while the loop writes light.
    struct View {
        const std::uint8_t* flags;
        std::uint8_t of(platform::ContentId id) const { return flags[id]; }
    };
    View view() const { return {flags_.data()}; }
    static bool lets_light_in(std::uint8_t traits) { return traits & lets_bit; }
    static bool passes_sun_in(std::uint8_t traits) { return traits & sun_bit; }
    static int source_in(std::uint8_t traits) { return traits >> source_shift; }

private:
    static constexpr std::uint8_t lets_bit = 1, sun_bit = 2;
    static constexpr int source_shift = 4;

    // Every id has an entry, so that no lookup checks its range; ids beyond the registry's
    // contents (interned after the last refresh) have no definition: opaque.
    static constexpr std::size_t table_size = std::size_t{1} << (8 * sizeof(platform::ContentId));
    std::uint8_t flags(platform::ContentId id) const { return flags_[id]; }

    std::vector<std::uint8_t> flags_ = std::vector<std::uint8_t>(table_size, 0);
    std::uint64_t revision_ = ~std::uint64_t{0};
    std::size_t count_ = 0;
};

}  // namespace engine
