/*
 * Gives each new node name the next free id and never takes one back.
 */
#include "engine/content/content_table.hpp"

#include <limits>

namespace engine {

std::optional<platform::ContentId> ContentTable::intern(std::string_view name) {
    if (auto id = find(name)) return id;
    // With 16-bit ids this is 65535 + 1 = 65536, so id 65535 is still given out.
    constexpr std::size_t id_count = std::size_t{std::numeric_limits<platform::ContentId>::max()} + 1;
    if (name_of_.size() >= id_count) return std::nullopt;
    const auto id = static_cast<platform::ContentId>(name_of_.size());
    name_of_.emplace_back(name);
    defs_.push_back(fallback_);
    ids_.emplace(name, id);
    return id;
}

std::optional<platform::ContentId> ContentTable::find(std::string_view name) const {
    auto it = ids_.find(name);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
