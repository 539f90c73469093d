#pragma once
// What stairs and slabs share: the node fields, the upside-down facings and the legacy nodes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/definitions.hpp"
#include "platform/geometry.hpp"

namespace mods::stairs_parts {

inline constexpr int upside_down_base = 20;  // facings 20..23 point the top downward

// A horizontal facing 0..3 turned upside down so the shape keeps its back to the same side:
// 0, 1, 2, 3 become 20, 23, 22, 21.
inline int hung(int facing) {
    const int f = facing % 4 + upside_down_base;
    return f == 21 ? 23 : f == 23 ? 21 : f;
}

inline platform::Position below(const platform::Position& p) { return {p.x, p.y - 1, p.z}; }
inline platform::Position over(const platform::Position& p) { return {p.x, p.y + 1, p.z}; }

// The fields stairs and slabs have in common.
platform::NodeDef shape_def(std::string description, platform::GroupRatings groups,
                            std::vector<platform::TextureSpec> images, platform::NodeSoundSet sounds,
                            std::vector<platform::Box> boxes);

// Registers "<current_name>upside_down", kept only so old worlds' nodes of that name are known
// and converted to current_name hung upside down.
void register_legacy_node(const std::string& current_name);
// The periodic action that converts the legacy nodes.
void register_legacy_conversion();

}  // namespace mods::stairs_parts
