/*
 * Defines the campfire nodes and runs burn_run on each of them once a second, idle ones included,
 * so that newly added fuel is noticed.
 */
#include "mods/campfire/campfire.hpp"

#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

void hacky_swap_node(const platform::Position& pos, std::string_view name) {
    platform::NodeRecord node = platform::read_node(pos);
    // Taken before the write, which would otherwise replace the lists and counters.
    const platform::NodeMetaSnapshot kept = platform::export_meta(platform::node_meta(pos));
    // Already the wanted node, the usual case while the fire burns on, so nothing is written.
    if (node.name == name) return;
    node.name = std::string(name);
    platform::write_node(pos, node);
    platform::import_meta(platform::node_meta(pos), kept);
}

void load_campfire() {
    campfire_files::nodes();
    platform::PeriodicNodeAction run;
    run.node_names = {"campfire:campfire", "campfire:campfire_active"};
    run.interval = 1;
    // A chance of 1 leaves no matching node out of a run.
    run.chance = 1;
    run.action = [](const platform::Position& pos, const platform::NodeRecord&, int, int) {
        campfire_files::burn_run(pos);
    };
    platform::add_periodic_node_action(std::move(run));
}

}  // namespace mods
