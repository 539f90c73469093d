// Footprints erode back into their ground; trails grow over with grass, far more slowly.
#include <map>
#include <string>

#include "mods/trail/params.hpp"
#include "mods/trail/trail.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::trail_files {

// Registers up to two periodic node actions, each behind its own switch in the params. One swaps a
// walked node for the ground its table names, the other turns a trail into grass. Neither keeps
// any state: a run sees one node and decides by its name alone.
void erosion() {
    using namespace trail_params;
    if (EROSION) {
        platform::PeriodicNodeAction rule;
        rule.node_names = {"trail:dirt_with_grass_walked", "trail:dirt_walked", "trail:sand_walked",
                           "trail:desert_sand_walked",     "trail:snow_walked", "trail:snow_block_walked"};
        rule.interval = EROINT;
        rule.chance = EROCHA;
        rule.action = [](const platform::Position& pos, const platform::NodeRecord& node, int, int) {
            // Walked dirt comes back as grass, not as the bare dirt it was pressed into.
            const std::map<std::string, std::string> back = {
                {"trail:dirt_with_grass_walked", "default:dirt_with_grass"},
                {"trail:dirt_walked", "default:dirt_with_grass"},
                {"trail:sand_walked", "default:sand"},
                {"trail:desert_sand_walked", "default:desert_sand"},
                {"trail:snow_walked", "snow:snow"},
                {"trail:snow_block_walked", "snow:snow_block"}};
            const auto to = back.find(node.name);
            // A name without an entry in the table stays as it is, so a name added to node_names
            // needs a row here too. The snow targets go through their aliases before they are
            // written.
            if (to != back.end()) platform::write_node(pos, {platform::resolve_alias(to->second)});
        };
        platform::add_periodic_node_action(std::move(rule));
    }
    if (REGROW) {
        platform::PeriodicNodeAction rule;
        rule.node_names = {"trail:trail"};
        rule.interval = REGINT;
        rule.chance = REGCHA;
        rule.action = [](const platform::Position& pos, const platform::NodeRecord&, int, int) {
            platform::write_node(pos, {"default:dirt_with_grass"});
        };
        platform::add_periodic_node_action(std::move(rule));
    }
}

}  // namespace mods::trail_files
