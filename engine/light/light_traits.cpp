/*
 * Condenses the registry's node definitions into the flag bytes that the inline lookups read,
 * rebuilding the whole table at once.
 */
#include "engine/light/light_traits.hpp"

#include <algorithm>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"

namespace engine {

void LightTraits::refresh(const Registry& registry) {
    if (!stale(registry.revision(), registry.content_count())) return;
    revision_ = registry.revision();
    count_ = registry.content_count();
    flags_.assign(table_size, 0);
    for (std::size_t id = 0; id < std::min(count_, table_size); ++id) {
        if (id == content_ignore) continue;  // never stored in the map; opaque in a buffer
        const platform::NodeDef& def = registry.node_def(static_cast<platform::ContentId>(id));
        const bool sun = def.passes_sunlight || id == content_air;
        // Passing sunlight implies letting light in, so sun_bit is never set without lets_bit.
        const bool lets = sun || def.param1_mode == "light";
        const int source = std::clamp(def.light_source, 0, max_source_light);
        // A node that passes sunlight with light_source 20 is clamped to 14 and stores 1 + 2 + 224
        // = 227.
        flags_[id] = static_cast<std::uint8_t>((lets ? lets_bit : 0) | (sun ? sun_bit : 0) | (source << source_shift));
    }
}

}  // namespace engine
