#pragma once
// Turns lists of node names and "group:<name>" entries into content id sets.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/string_hash.hpp"
#include "engine/world/content_id_set.hpp"

namespace engine {

class Registry;

// Valid while the registry does not change; build a new one after a definition or alias.
class NodeNameResolver {
public:
    explicit NodeNameResolver(Registry& registry);

    // A name (aliases followed) matches its own id, defined or not, and any id interned
    // under an older name that now resolves to it; "group:x" matches every defined node
    // whose group x is above 0.
    ContentIdSet resolve(const std::vector<std::string>& entries);

private:
    void add_name(std::string_view name, ContentIdSet& out);
    void add_group(std::string_view group, ContentIdSet& out);

    Registry& registry_;
    // Ids whose own name now resolves elsewhere, by the name they resolve to.
    std::unordered_map<std::string, std::vector<platform::ContentId>, StringHash, std::equal_to<>> renamed_ids_;
    bool group_nodes_interned_ = false;
};

}  // namespace engine
