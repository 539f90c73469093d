#include "mods/default/world_rules.hpp"

#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/sound.hpp"
#include "platform/voxel_world.hpp"

namespace mods::world_rules {

namespace {

using platform::Position;

void cool_lava_into(const Position& pos, const char* name) {
    platform::write_node(pos, {name});
    platform::SoundPlayParams params;
    params.pos = pos;
    params.gain = 0.25;
    platform::play_sound("default_cool_lava", params);
}

// A lava rule calls the table's cooling function as it is at that moment.
platform::PeriodicNodeAction lava_rule(const char* lava, bool source) {
    platform::PeriodicNodeAction rule;
    rule.node_names = {lava};
    rule.neighbors = {"group:water"};
    rule.interval = 1;
    rule.chance = 1;
    rule.action = [source](const Position& pos, const platform::NodeRecord&, int, int) {
        auto& table = default_();
        const auto cool = source ? table.cool_lava_source : table.cool_lava_flowing;  // a copy: it may replace itself
        if (cool) cool(pos);
    };
    return rule;
}

} // namespace

int node_group(const platform::NodeName& name, const std::string& group) {
    const platform::NodeDef* def = platform::lookup_node_def(name);
    return def ? def->groups.get(group) : 0;
}

void register_lava_rules() {
    auto& table = default_();
    table.cool_lava_source = [](const Position& pos) { cool_lava_into(pos, "default:obsidian"); };
    table.cool_lava_flowing = [](const Position& pos) { cool_lava_into(pos, "default:stone"); };
    platform::add_periodic_node_action(lava_rule("default:lava_flowing", false));
    platform::add_periodic_node_action(lava_rule("default:lava_source", true));
}

void register_world_rules() {
    register_sapling_rules();
    register_lava_rules();
    register_column_plant_rules();
    register_leaf_decay_rules();
}

} // namespace mods::world_rules
