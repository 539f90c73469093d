#pragma once
// The base world's slow rules: periodic node actions for growth, lava cooling, leaf decay and
// grass cover, and the step handler that meters the leaf-decay searches.
#include <string>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/node_name.hpp"

namespace mods::world_rules {

// Registered by the module's shared functions, in this order.
void register_world_rules();
// Registered by the node catalogue, right after the dirt nodes.
void register_cover_rules();

// The parts of register_world_rules, in registration order.
void register_sapling_rules();
void register_lava_rules();
void register_column_plant_rules();
void register_leaf_decay_rules();

// The rating of a group in a node type's groups; 0 for a name that is not defined.
int node_group(const platform::NodeName& name, const std::string& group);

// The node directly above or below a position.
inline platform::Position above(const platform::Position& p) { return {p.x, p.y + 1, p.z}; }
inline platform::Position below(const platform::Position& p) { return {p.x, p.y - 1, p.z}; }

}  // namespace mods::world_rules
