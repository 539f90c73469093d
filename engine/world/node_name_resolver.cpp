/*
 * Matches node names and groups against the registry's content ids. The constructor indexes ids
 * whose own name now resolves elsewhere, and name lookups then add those ids to the target's.
 * Group entries scan the registry's ids instead, after interning the defined nodes once per
 * resolver.
 */
#include "engine/world/node_name_resolver.hpp"

#include "engine/content/registry.hpp"

namespace engine {

namespace {
constexpr std::string_view group_prefix = "group:";
}

NodeNameResolver::NodeNameResolver(Registry& registry) : registry_(registry) {
    const std::size_t count = registry_.content_count();
    for (std::size_t i = 0; i < count; ++i) {
        const auto id = static_cast<platform::ContentId>(i);
        const std::string& own = registry_.content_name(id);
        std::string target = registry_.resolve(own);
        // Several old names may lead to one target, so ids collect in a list.
        if (target != own) renamed_ids_[std::move(target)].push_back(id);
    }
}

ContentIdSet NodeNameResolver::resolve(const std::vector<std::string>& entries) {
    ContentIdSet out;
    for (const auto& entry : entries) {
        const std::string_view e = entry;
        if (e.starts_with(group_prefix)) add_group(e.substr(group_prefix.size()), out);
        else add_name(e, out);
    }
    return out;
}

void NodeNameResolver::add_name(std::string_view name, ContentIdSet& out) {
    if (name.empty() || name == ":") return;
    const std::string target = registry_.resolve(name);
    // The target gets an id even when nothing defines it, so the set can match nodes of unknown
    // types.
    out.insert(registry_.content_id(target));
    if (auto it = renamed_ids_.find(target); it != renamed_ids_.end())
        for (platform::ContentId id : it->second) out.insert(id);
}

void NodeNameResolver::add_group(std::string_view group, ContentIdSet& out) {
    if (group.empty()) return;
    // A defined node that no block holds yet still gets its id, so a later write matches.
    if (!group_nodes_interned_) {
        for (const auto& [name, def] : registry_.all_items())
            if (def->item_kind == "node") registry_.content_id(name);
        group_nodes_interned_ = true;
    }
    // Undefined ids share this one definition object, so comparing addresses tells them apart from
    // defined nodes.
    const platform::NodeDef* unknown = &registry_.unknown_node_def();
    // Counted after the interning above, so the new ids are scanned too.
    const std::size_t count = registry_.content_count();
    for (std::size_t i = 0; i < count; ++i) {
        const auto id = static_cast<platform::ContentId>(i);
        if (&registry_.node_def(id) != unknown && registry_.in_group(id, group)) out.insert(id);
    }
}

}  // namespace engine
