#pragma once
// The base module's shared table: the node-sound builders and, later, the chest and furnace
// forms, the leaf-decay state, the map-generation builders and the player model.
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "mods/default/constants.hpp"
#include "mods/default/mapgen_box.hpp"
#include "mods/default/player.hpp"
#include "mods/default/position_hash_table.hpp"
#include "platform/geometry.hpp"
#include "platform/media.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"
#include "platform/world_records.hpp"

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

    // The chest's form: its "main" list above the player's.
    platform::FormText chest_form = "size[8,9]list[current_name;main;0,0;8,4;]list[current_player;main;0,5;8,4;]";
    // The locked chest's form, shown by name, so it names the chest's list by position.
    platform::FormText get_locked_chest_form(const platform::Position& pos) const;
    // The idle furnace's form: the empty fire picture between "src" and "fuel", "dst" beside.
    platform::FormText furnace_inactive_form =
        "size[8,9]image[2,2;1,1;default_furnace_fire_bg.png]list[current_name;fuel;2,3;1,1;]"
        "list[current_name;src;2,1;1,1;]list[current_name;dst;5,1;2,2;]list[current_player;main;0,5;8,4;]";
    // The burning furnace's form: the flame filled to 100 - percent (0..99) per cent.
    platform::FormText get_furnace_active_form(const platform::Position& pos, int percent) const;

    // Map-generation builders. Writes outside `within` are skipped, so that a chunk pass
    // leaves the chunks generated before its own as they are.
    // A column of papyrus (cactus) from pos upward, up to the first node that is not replaceable.
    void make_papyrus(const platform::Position& pos, int size, const std::optional<NodeBox>& within = {}) const;
    void make_cactus(const platform::Position& pos, int size, const std::optional<NodeBox>& within = {}) const;
    // A cat's head at pos and `length` rainbow nodes behind it; facedir 0 +z, 1 +x, 2 -z, 3 -x.
    void make_nyancat(const platform::Position& pos, int facedir, int length,
                      const std::optional<NodeBox>& within = {}) const;

    // Leaf decay: the support each leaf's last search found, by position_hash of the leaf;
    // whether that cache is used; the trunk searches the current server step still allows.
    PositionHashTable<platform::Position> leafdecay_trunk_cache;
    bool leafdecay_enable_cache = true;
    int leafdecay_trunk_find_allow_accumulator = 0;

    // Player models by file name, and each player's recorded look.
    std::map<std::string, PlayerModelDef> registered_player_models;
    PlayerLooks player_looks;
    // Stores the model under its file name, replacing an earlier one.
    void player_register_model(const std::string& name, PlayerModelDef def);
    PlayerAppearance player_get_animation(platform::ObjectHandle player) const;
    // An unregistered model name gives the upright sprite and no animations.
    void player_set_model(platform::ObjectHandle player, const std::string& model_name);
    // Nothing forgets the recorded textures and leaves the look as it is.
    void player_set_textures(platform::ObjectHandle player,
                             const std::optional<std::vector<platform::TextureSpec>>& textures);
    // A request for the animation already playing does nothing, whatever the speed; a given
    // speed is used unchanged (0 holds the frames still), none means the model's own.
    void player_set_animation(platform::ObjectHandle player, const std::string& anim_name,
                              std::optional<double> speed = {});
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
}  // namespace default_files

}  // namespace mods
