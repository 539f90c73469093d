// Leaves: a leaf cube that yields either its sapling (one dig in twenty) or itself.
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"

namespace mods::default_nodes {

namespace {

// Defines two kinds of leaves that differ only in name, description and the sapling they may drop.
void define_leaves(const char* name, const char* description, const char* sapling) {
    platform::NodeDef def;
    def.description = description;
    def.draw_kind = "allfaces_optional";
    def.visual_scale = 1.3;
    def.param1_mode = "light";
    def.waving = 1;
    def.ground_content = false;
    def.groups = {{"snappy", 3}, {"leafdecay", 3}, {"flammable", 2}, {"leaves", 1}};
    platform::DropTable drop;
    drop.max_items = 1;
    // With max_items at 1 the first entry to succeed wins: the sapling at 1 in 20, else the leaf,
    // whose rarity of 1 cannot fail. The leaf must come last, or the sapling would never drop.
    drop.items = {{{sapling}, 20}, {{"default:" + std::string(name)}, 1}};
    def.drop = std::move(drop);
    def.sounds = default_().node_sound_leaves_defaults();
    define_base_node(name, std::move(def));
}

}  // namespace

void leaves_nodes() {
    define_leaves("leaves", "Leaves", "default:sapling");
    define_leaves("jungleleaves", "Jungle Leaves", "default:junglesapling");
}

}  // namespace mods::default_nodes
