// The idle and burning campfire nodes.
#include "mods/campfire/campfire.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"

namespace mods::campfire_files {

namespace {

// One slot each for fuel and source, four for results. burn_run relies on these names and always
// works on slot 1 of "fuel" and "src".
void make_lists(const platform::NodeMeta& meta) {
    const platform::Inventory inv = platform::meta_inventory(meta);
    platform::set_list_size(inv, "fuel", 1);
    platform::set_list_size(inv, "src", 1);
    platform::set_list_size(inv, "dst", 4);
}

// All three lists count, so a finished result left in "dst" is enough to prevent digging.
bool all_empty(const platform::Position& pos) {
    const platform::Inventory inv = platform::meta_inventory(platform::node_meta(pos));
    return platform::list_is_empty(inv, "fuel") && platform::list_is_empty(inv, "dst") &&
           platform::list_is_empty(inv, "src");
}

// Holds what both campfires share, so that a swap between them changes only the look, the light,
// the groups and the drop.
platform::NodeDef common() {
    platform::NodeDef def;
    def.draw_kind = "plantlike";
    def.walkable = false;
    def.param1_mode = "light";
    def.legacy_simple_facing = true;
    def.sounds = default_().node_sound_stone_defaults();
    // The player is not looked at: anyone may dig an empty campfire, and nobody one that still
    // holds items, since the dig does not hand them out.
    def.allow_dig = [](const platform::Position& pos, platform::ObjectHandle) { return all_empty(pos); };
    return def;
}

}  // namespace

void nodes() {
    platform::CraftRecipe recipe;
    recipe.output = "campfire:campfire";
    recipe.recipe = {{"", "default:stick", ""}, {"default:stick", "", "default:stick"}};
    platform::define_craft_recipe(recipe);

    platform::NodeDef idle = common();
    idle.description = "Camp Fire";
    idle.face_textures = {"CampFire_off.png"};
    idle.param2_mode = "facedir";
    idle.groups = {{"oddly_breakable_by_hand", 1}};
    // Prepares a newly placed campfire. The form is not set here; the first run of burn_run writes
    // it.
    idle.on_created = [](const platform::Position& pos) {
        const platform::NodeMeta meta = platform::node_meta(pos);
        platform::set_text(meta, "info_text", "Campfire");
        make_lists(meta);
    };
    // Both node names are repeated in the periodic action and in burn_run's swaps, so a renamed
    // node has to be changed there too.
    platform::define_node("campfire:campfire", std::move(idle));

    platform::NodeDef burning = common();
    burning.description = "Campfire Active";
    burning.face_textures = {
        platform::TextureSpec("CampFire.png", platform::TextureAnimation{"vertical_frames", 16, 16, 3.0})};
    burning.light_source = 8;
    // Players get the burning node only through burn_run, so it is kept out of the creative
    // inventory.
    burning.groups = {{"cracky", 2}, {"not_in_creative_inventory", 1}};
    // Digging a burning campfire gives the idle one back.
    burning.drop = std::string("campfire:campfire");
    // This also runs when burn_run swaps in the burning node, but there the kept metadata then
    // replaces these texts and lists. They last only when the node is placed in some other way.
    burning.on_created = [](const platform::Position& pos) {
        const platform::NodeMeta meta = platform::node_meta(pos);
        platform::set_text(meta, "form", default_().furnace_inactive_form);
        platform::set_text(meta, "info_text", "Furnace");
        make_lists(meta);
    };
    platform::define_node("campfire:campfire_active", std::move(burning));
}

}  // namespace mods::campfire_files
