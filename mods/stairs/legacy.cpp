// Older worlds kept upside-down stairs and slabs as separate node types; they become the
// current node with an upside-down facing as soon as their block is active.
#include <string>

#include "mods/stairs/shapes.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::stairs_parts {

namespace {

// The current node a legacy upside-down node turns into.
struct ReplaceName {
    std::string name;
};
constexpr const char* legacy_group = "slabs_replace";

void convert(const platform::Position& pos, const platform::NodeRecord& node) {
    const platform::NodeDef* def = platform::lookup_node_def(node.name);
    if (!def) return;
    const ReplaceName* current = def->own.get<ReplaceName>();
    if (!current || current->name.empty()) return;
    platform::write_node(pos, {current->name, node.param1, static_cast<std::uint8_t>(hung(node.param2))});
}

}  // namespace

void register_legacy_node(const std::string& current_name) {
    platform::NodeDef def;
    def.own.set(ReplaceName{current_name});
    def.groups = {{legacy_group, 1}};
    platform::define_node(":" + current_name + "upside_down", std::move(def));
}

void register_legacy_conversion() {
    platform::PeriodicNodeAction action;
    action.node_names = {std::string("group:") + legacy_group};
    action.interval = 1;
    action.chance = 1;
    action.action = [](const platform::Position& pos, const platform::NodeRecord& node, int, int) {
        convert(pos, node);
    };
    platform::add_periodic_node_action(std::move(action));
}

}  // namespace mods::stairs_parts
