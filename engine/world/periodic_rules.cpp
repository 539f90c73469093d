#include "engine/world/periodic_rules.hpp"

#include <algorithm>
#include <cassert>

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
    std::vector<CompiledRule> built;
    built.reserve(defs.size());
    for (const auto& def : defs) {
        assert(def.interval > 0 && def.chance >= 1);  // the registry refuses others
        CompiledRule rule;
        rule.action = def.action;
        rule.interval = def.interval;
        rule.chance = def.chance;
        rule.nodes = resolver.resolve(def.node_names);
        rule.needs_neighbor = !def.neighbors.empty();
        if (rule.needs_neighbor) rule.neighbors = resolver.resolve(def.neighbors);
        built.push_back(std::move(rule));
    }
    // The block lists depend on the sets alone: a change that leaves every set as it was (a
    // name interned elsewhere, a definition of another node) keeps them.
    const bool same_sets = built_ && built.size() == rules.size() &&
                           std::equal(built.begin(), built.end(), rules.begin(), [](const auto& a, const auto& b) {
                               return a.needs_neighbor == b.needs_neighbor && a.nodes.same_members(b.nodes) &&
                                      a.neighbors.same_members(b.neighbors);
                           });
    rules = std::move(built);
    // Resolving interns names, so the count is taken afterwards.
    revision_ = registry.revision();
    content_count_ = registry.content_count();
    built_ = true;
    if (!same_sets) indexed = false;
}

}  // namespace engine
