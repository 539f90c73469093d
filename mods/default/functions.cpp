/*
 * Builds the sound sets that node definitions use and starts the module's world rules. Each preset
 * fills the entries its caller left unset, then passes the set to node_sound_defaults, which fills
 * what is still open. Precedence therefore runs from caller to preset to general default, and it
 * rests on the order of these calls.
 */
#include <optional>

#include "mods/default/default.hpp"
#include "mods/default/world_rules.hpp"

namespace mods {

namespace {

using platform::NodeSoundSet;
using platform::SoundSpec;

// An entry that already holds a value stays as it is, even if its name is empty, so the first fill
// to reach an entry wins.
void fill(std::optional<SoundSpec>& entry, const char* name, double gain) {
    if (!entry) entry = SoundSpec{name, gain};
}

}  // namespace

// The last step of each preset. It leaves dig unset, so that entry stays empty unless the caller
// or the leaves preset gave it a sound.
NodeSoundSet DefaultTable::node_sound_defaults(NodeSoundSet set) const {
    fill(set.footstep, "", 1.0);
    fill(set.dug, "default_dug_node", 0.25);
    fill(set.place, "default_place_node_hard", 1.0);
    return set;
}

// Place is not filled here, so stone ends up with the hard placing sound at gain 1.0 from
// node_sound_defaults.
NodeSoundSet DefaultTable::node_sound_stone_defaults(NodeSoundSet set) const {
    fill(set.footstep, "default_hard_footstep", 0.5);
    fill(set.dug, "default_hard_footstep", 1.0);
    return node_sound_defaults(std::move(set));
}

NodeSoundSet DefaultTable::node_sound_dirt_defaults(NodeSoundSet set) const {
    fill(set.footstep, "default_dirt_footstep", 1.0);
    fill(set.dug, "default_dirt_footstep", 1.5);
    // Must come before node_sound_defaults, which would otherwise put the hard placing sound here.
    fill(set.place, "default_place_node", 1.0);
    return node_sound_defaults(std::move(set));
}

NodeSoundSet DefaultTable::node_sound_sand_defaults(NodeSoundSet set) const {
    fill(set.footstep, "default_sand_footstep", 0.5);
    fill(set.dug, "default_sand_footstep", 1.0);
    fill(set.place, "default_place_node", 1.0);
    return node_sound_defaults(std::move(set));
}

NodeSoundSet DefaultTable::node_sound_wood_defaults(NodeSoundSet set) const {
    fill(set.footstep, "default_wood_footstep", 0.5);
    fill(set.dug, "default_wood_footstep", 1.0);
    return node_sound_defaults(std::move(set));
}

NodeSoundSet DefaultTable::node_sound_leaves_defaults(NodeSoundSet set) const {
    fill(set.footstep, "default_grass_footstep", 0.35);
    fill(set.dug, "default_grass_footstep", 0.85);
    fill(set.dig, "default_dig_crumbly", 0.4);
    fill(set.place, "default_place_node", 1.0);
    return node_sound_defaults(std::move(set));
}

NodeSoundSet DefaultTable::node_sound_glass_defaults(NodeSoundSet set) const {
    fill(set.footstep, "default_glass_footstep", 0.5);
    fill(set.dug, "default_break_glass", 1.0);
    return node_sound_defaults(std::move(set));
}

namespace default_files {
void functions() { world_rules::register_world_rules(); }
}  // namespace default_files

}  // namespace mods
