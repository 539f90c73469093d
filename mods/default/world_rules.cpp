/*
 * Cools lava beside water into a solid node, answers group lookups by node name, and runs the
 * registration of the rules in a fixed order. Each lava rule pairs one kind of lava with its
 * product: flowing lava becomes stone, a source becomes obsidian. The cover rules are not part of
 * this sequence.
 */
#include "mods/default/world_rules.hpp"

#include "platform/content_registry.hpp"
#include "platform/sound.hpp"
#include "platform/voxel_world.hpp"

namespace mods::world_rules {

namespace {

using platform::Position;

// Lava touching water becomes `cooled`, with the cooling sound.
void cool_lava_into(const Position& pos, const char* cooled) {
    platform::write_node(pos, {cooled});
    platform::SoundPlayParams params;
    params.pos = pos;
    params.gain = 0.25;
    platform::play_sound("default_cool_lava", params);
}

platform::PeriodicNodeAction lava_rule(const char* lava, const char* cooled) {
    platform::PeriodicNodeAction rule;
    rule.node_names = {lava};
    // This filter is the only test for water; cool_lava_into replaces the node without looking
    // around again.
    rule.neighbors = {"group:water"};
    rule.interval = 1;
    rule.chance = 1;
    // The lambda keeps the bare pointer, so `cooled` must outlive the rule, as string literals do.
    rule.action = [cooled](const Position& pos, const platform::NodeRecord&, int, int) { cool_lava_into(pos, cooled); };
    return rule;
}

}  // namespace

int node_group(const platform::NodeName& name, const std::string& group) {
    const platform::NodeDef* def = platform::lookup_node_def(name);
    return def ? def->groups.get(group) : 0;
}

void register_lava_rules() {
    platform::add_periodic_node_action(lava_rule("default:lava_flowing", "default:stone"));
    platform::add_periodic_node_action(lava_rule("default:lava_source", "default:obsidian"));
}

void register_world_rules() {
    register_sapling_rules();
    register_lava_rules();
    register_column_plant_rules();
    register_leaf_decay_rules();
}

}  // namespace mods::world_rules
