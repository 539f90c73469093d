#include "engine/content/content_table.hpp"

#include <limits>

namespace engine {

std::optional<platform::ContentId> ContentTable::intern(std::string_view name) {
    if (auto id = find(name)) return id;
    constexpr std::size_t id_count = std::size_t{std::numeric_limits<platform::ContentId>::max()} + 1;
    if (names_.size() >= id_count) return std::nullopt;
    const auto id = static_cast<platform::ContentId>(names_.size());
    names_.emplace_back(name);
    name_of_.push_back(&names_.back());
    defs_.push_back(fallback_);
    ids_.emplace(names_.back(), id);
    return id;
}

std::optional<platform::ContentId> ContentTable::find(std::string_view name) const {
    auto it = ids_.find(name);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
}

} // namespace engine
