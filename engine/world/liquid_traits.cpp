#include "engine/world/liquid_traits.hpp"

#include <algorithm>

#include "engine/content/registry.hpp"

namespace engine {

namespace {
// Interns the other form's name: a liquid's flowing form gets an id before it is ever stored.
platform::ContentId id_or_ignore(Registry& registry, const std::string& name) {
    if (name.empty() || !registry.node(name)) return content_ignore;
    return registry.content_id(name);
}
}  // namespace

void LiquidTraits::refresh(Registry& registry) {
    if (revision_ == registry.revision() && count_ == registry.content_count()) return;
    revision_ = registry.revision();
    const std::size_t count = registry.content_count();
    traits_.assign(count, LiquidTrait{});
    any_liquid_ = false;
    for (std::size_t i = 0; i < count; ++i) {
        const auto id = static_cast<platform::ContentId>(i);
        if (id == content_ignore) continue;
        const platform::NodeDef& def = registry.node_def(id);
        LiquidTrait& t = traits_[i];
        if (def.liquid_kind == "source" || def.liquid_kind == "flowing") {
            const bool source = def.liquid_kind == "source";
            t.role = source ? LiquidRole::source : LiquidRole::flowing;
            t.renewable = def.liquid_renewable;
            t.viscosity = static_cast<std::uint8_t>(std::clamp(def.liquid_viscosity, 1, 255));
            t.source = source ? id : id_or_ignore(registry, def.liquid_source_name);
            t.flowing = source ? id_or_ignore(registry, def.liquid_flowing_name) : id;
            // A liquid without a flowing form does not flow; one without a source is named by itself.
            if (t.flowing == content_ignore) t.role = LiquidRole::solid;
            else any_liquid_ = true;
        } else if (id == content_air || def.replaceable) {
            t.role = LiquidRole::floodable;
        }
    }
    // Ids interned above come after `count`: they are not liquids of their own until stored
    // and looked at in the next refresh.
    count_ = registry.content_count();
    if (count_ != count) {
        revision_ = ~std::uint64_t{0};
        refresh(registry);
    }
}

}  // namespace engine
