#pragma once
// Small helpers the circuit device modules share: rules from offsets, recipes and boxes.
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/content_registry.hpp"
#include "platform/media.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

inline Rule offset(int x, int y, int z) {
    Rule r;
    r.x = x, r.y = y, r.z = z;
    return r;
}

inline RuleList offsets(std::initializer_list<std::array<int, 3>> list) {
    RuleVec rules;
    for (const auto& o : list) rules.push_back(offset(o[0], o[1], o[2]));
    return RuleList::flat(std::move(rules));
}

// A list turned left (right) n times.
inline RuleList turned_left(RuleList list, int n) {
    for (int i = 0; i < n; ++i) list = rotate_rules_left(list);
    return list;
}
inline RuleList turned_right(RuleList list, int n) {
    for (int i = 0; i < n; ++i) list = rotate_rules_right(list);
    return list;
}

// A thin, see-through wire piece that players walk through, turned by facedir (the insulated
// wire and its corner and T-junction shapes).
inline platform::NodeDef insulated_wire_def() {
    platform::NodeDef def;
    def.draw_kind = "nodebox";
    def.param1_mode = "light";
    def.param2_mode = "facedir";
    def.passes_sunlight = true;
    def.walkable = false;
    return def;
}

// A see-through device on a wall that players walk through, turned by facedir and feeding the
// receiver behind the wall (the wall button and lever).
inline platform::NodeDef wall_device_def(platform::BoxSpec selection_box) {
    platform::NodeDef def;
    def.draw_kind = "nodebox";
    def.selection_box = std::move(selection_box);
    def.param1_mode = "light";
    def.param2_mode = "facedir";
    def.walkable = false;
    def.passes_sunlight = true;
    def.groups = {{"dig_immediate", 2}, {"zintra_needs_receiver", 1}};
    return def;
}

inline platform::BoxSpec fixed_boxes(std::vector<platform::Box> boxes) {
    platform::BoxSpec spec;
    spec.kind = "fixed";
    spec.fixed = std::move(boxes);
    return spec;
}

inline platform::BoxSpec wallmounted_boxes(platform::Box top, platform::Box bottom, platform::Box side) {
    platform::BoxSpec spec;
    spec.kind = "wallmounted";
    spec.wall_top = top;
    spec.wall_bottom = bottom;
    spec.wall_side = side;
    return spec;
}

// The conductor entries of a single-wire twin pair.
inline Conductor off_conductor(const std::string& onstate, Rules rules = {}) {
    Conductor c;
    c.state = zintra().state.off;
    c.onstate = onstate;
    c.rules = std::move(rules);
    return c;
}
inline Conductor on_conductor(const std::string& offstate, Rules rules = {}) {
    Conductor c;
    c.state = zintra().state.on;
    c.offstate = offstate;
    c.rules = std::move(rules);
    return c;
}

inline Receptor receptor(bool on, Rules rules = {}) {
    Receptor r;
    r.state = on ? zintra().state.on : zintra().state.off;
    r.rules = std::move(rules);
    return r;
}

// Swaps the node at pos to another name, keeping its params and metadata.
inline void swap_to(const platform::Position& pos, const platform::NodeRecord& node, const std::string& name) {
    platform::swap_node_keep_meta(pos, {name, node.param1, node.param2});
}

}  // namespace mods::zintra
