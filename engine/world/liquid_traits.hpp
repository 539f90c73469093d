#pragma once
// What each content id is to flowing liquids, resolved once per registry revision into flat
// tables read on the flow's hot path.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/content/content_ids.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Registry;

enum class LiquidRole : std::uint8_t {
    solid,      // liquid never enters it
    floodable,  // air, or replaceable and not a liquid: liquid may flow in
    source,
    flowing,
};

struct LiquidTrait {
    LiquidRole role = LiquidRole::solid;
    bool renewable = true;
    std::uint8_t viscosity = 1;  // rounds per node spread, at least 1
    // For a liquid: its source and flowing forms (content_ignore when the other is not defined).
    platform::ContentId source = content_ignore;
    platform::ContentId flowing = content_ignore;
};

class LiquidTraits {
public:
    // Rebuilds the tables when the registry changed since the last call.
    void refresh(Registry& registry);

    const LiquidTrait& of(platform::ContentId id) const { return id < traits_.size() ? traits_[id] : solid_; }
    bool is_liquid(platform::ContentId id) const {
        const LiquidRole r = of(id).role;
        return r == LiquidRole::source || r == LiquidRole::flowing;
    }
    // The liquid a content belongs to, named by its flowing form; content_ignore for none.
    platform::ContentId liquid_of(platform::ContentId id) const {
        return is_liquid(id) ? of(id).flowing : content_ignore;
    }
    bool any_liquid() const { return any_liquid_; }

private:
    std::vector<LiquidTrait> traits_;
    LiquidTrait solid_;
    std::uint64_t revision_ = ~std::uint64_t{0};
    std::size_t count_ = 0;
    bool any_liquid_ = false;
};

}  // namespace engine
