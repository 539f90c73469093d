#pragma once
// The base module's shared table: the node-sound builders and, later, the chest and furnace
// forms, the world-rule state, the tree growers, the map-generation builders and the player model.
#include "mods/default/constants.hpp"
#include "platform/media.hpp"

namespace mods {

struct DefaultTable {
    // Each builder fills only the entries the given set leaves out; the variants then
    // apply node_sound_defaults to the same set.
    platform::NodeSoundSet node_sound_defaults(platform::NodeSoundSet set = {}) const;
    platform::NodeSoundSet node_sound_stone_defaults(platform::NodeSoundSet set = {}) const;
    platform::NodeSoundSet node_sound_dirt_defaults(platform::NodeSoundSet set = {}) const;
    platform::NodeSoundSet node_sound_sand_defaults(platform::NodeSoundSet set = {}) const;
    platform::NodeSoundSet node_sound_wood_defaults(platform::NodeSoundSet set = {}) const;
    platform::NodeSoundSet node_sound_leaves_defaults(platform::NodeSoundSet set = {}) const;
    platform::NodeSoundSet node_sound_glass_defaults(platform::NodeSoundSet set = {}) const;
};

// The active server's base-module table.
DefaultTable& default_();

// The module's entry and its files, run by the entry in this order.
void load_default();
namespace default_files {
void functions();
void nodes();
void tools();
void craftitems();
void crafting();
void mapgen();
void player();
void trees();
} // namespace default_files

} // namespace mods
