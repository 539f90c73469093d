#pragma once
// Interned node names: a 16-bit id per name and a flat id -> definition table for the hot paths.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/string_hash.hpp"
#include "platform/definitions.hpp"
#include "platform/node_name.hpp"
#include "platform/world_records.hpp"

namespace engine {

class ContentTable {
public:
    // Every id starts out pointing at `fallback`, which must outlive the table.
    explicit ContentTable(const platform::NodeDef& fallback) : fallback_(&fallback) {}

    // The id of the name, interned on first use; nothing once every id is taken.
    std::optional<platform::ContentId> intern(std::string_view name);
    std::optional<platform::ContentId> find(std::string_view name) const;

    // "" for an id that was never given out.
    platform::NodeName name(platform::ContentId id) const {
        return id < name_of_.size() ? name_of_[id] : platform::NodeName();
    }
    // The fallback for an id that was never given out or has no node definition.
    const platform::NodeDef& def(platform::ContentId id) const { return id < defs_.size() ? *defs_[id] : *fallback_; }
    // nullptr = the fallback.
    void set_def(platform::ContentId id, const platform::NodeDef* def) {
        if (id < defs_.size()) defs_[id] = def ? def : fallback_;
    }

    std::size_t size() const { return name_of_.size(); }

private:
    const platform::NodeDef* fallback_;
    std::vector<platform::NodeName> name_of_;  // by id: one load on the read path
    std::vector<const platform::NodeDef*> defs_;
    std::unordered_map<std::string, platform::ContentId, StringHash, std::equal_to<>> ids_;
};

}  // namespace engine
