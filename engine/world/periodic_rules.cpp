#include "engine/world/periodic_rules.hpp"

#include "engine/content/registry.hpp"
#include "engine/world/node_name_resolver.hpp"

namespace engine {

void PeriodicRuleState::refresh(Registry& registry) {
    const auto& defs = registry.periodic_actions();
    waited.resize(defs.size(), 0.0);
    passes.resize(defs.size());
    if (built_ && rules.size() == defs.size() && revision_ == registry.revision() &&
        content_count_ == registry.content_count())
        return;
    NodeNameResolver resolver(registry);
    rules.clear();
    rules.reserve(defs.size());
    for (const auto& def : defs) {
        CompiledRule rule;
        rule.action = def.action;
        rule.interval = def.interval;
        rule.chance = def.chance;
        rule.nodes = resolver.resolve(def.node_names);
        rule.needs_neighbor = !def.neighbors.empty();
        if (rule.needs_neighbor) rule.neighbors = resolver.resolve(def.neighbors);
        rules.push_back(std::move(rule));
    }
    // Resolving interns names, so the count is taken afterwards.
    revision_ = registry.revision();
    content_count_ = registry.content_count();
    built_ = true;
    indexed = false;
}

} // namespace engine
