#pragma once
// Doors two nodes high: placed from an item, opened and closed with a right-click by swapping
// both halves to the mirrored variant, dug as one piece. An owner-only door answers only the
// player who placed it.
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/media.hpp"
#include "platform/stack.hpp"

namespace mods {

struct DoorDef {
    std::string description;
    platform::TextureSpec inventory_image;
    platform::GroupRatings groups;
    std::vector<platform::TextureSpec> tiles_bottom;  // {front, side}
    std::vector<platform::TextureSpec> tiles_top;     // {front, side}
    std::optional<std::vector<platform::Box>> node_box_bottom, node_box_top;
    std::optional<std::vector<platform::Box>> selection_box_bottom, selection_box_top;
    bool only_placer_can_open = false;
};

struct DoorsTable {
    // Defines the door item `name` and its four halves name_b_1, name_t_1, name_b_2, name_t_2.
    // Fills the box fields the caller left out and adds not_in_creative_inventory to the groups.
    void register_door(const std::string& name, DoorDef& def) const;
};

DoorsTable& doors();

void load_doors();

}  // namespace mods
