// The fire arrow: it wounds harder, lights its way with a short-lived light node and sets a
// flame where it strikes a node.
#include "mods/throwing/throwing.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::throwing_files {

namespace {

constexpr const char* light_node = "throwing:light";
constexpr const char* flame = "fire:basic_flame";
constexpr int light_level = 14 - 4;  // LIGHT_MAX - 4

// Defines the light node the arrow leaves in the cell it flies through, and the periodic action
// that removes stray ones.
void define_light() {
    platform::NodeDef light;
    light.draw_kind = "airlike";
    light.param1_mode = "light";
    light.passes_sunlight = true;
    light.face_textures = {"throwing_empty.png"};
    light.light_source = light_level;
    platform::BoxSpec none;
    none.kind = "fixed";
    // A box without extent leaves nothing of the light to select.
    none.fixed = {platform::Box{0, 0, 0, 0, 0, 0}};
    light.selection_box = none;
    light.groups = {{"not_in_creative_inventory", 1}};
    platform::define_node(light_node, std::move(light));

    // An arrow that ends its flight can leave its last light behind, because `moved` clears a
    // light only on the next change of cell. This sweep removes such leftovers, and also takes the
    // light of an arrow still in flight, which sets a new one in the next cell.
    platform::PeriodicNodeAction clean_up;
    clean_up.node_names = {light_node};
    clean_up.interval = 10;
    clean_up.chance = 1;
    clean_up.action = [](const platform::Position& pos, const platform::NodeRecord&, int, int) {
        platform::clear_node(pos);
    };
    platform::add_periodic_node_action(std::move(clean_up));
}

}  // namespace

void fire_arrow() {
    ArrowKind kind;
    kind.item = "throwing:arrow_fire";
    kind.description = "Fire Arrow";
    kind.image = "throwing_arrow_fire.png";
    kind.box_node = "throwing:arrow_fire_box";
    kind.box_textures = {"throwing_arrow_fire.png",       "throwing_arrow_fire.png",   "throwing_arrow_fire_back.png",
                         "throwing_arrow_fire_front.png", "throwing_arrow_fire_2.png", "throwing_arrow_fire.png"};
    kind.damage = 5;
    kind.struck = [](outside::ShotArrow& arrow, const platform::NodeRecord& node) {
        // The arrow's own light has to count as open space: it stands in the cell the arrow is in,
        // so the next step within that cell would otherwise be taken for a strike.
        if (node.name == "air" || node.name == light_node) return false;
        // The flame comes from the flame package; without it, nothing is set.
        if (platform::lookup_node_def(flame) && shooter_may_change(arrow, *arrow.lastpos))
            platform::write_node(*arrow.lastpos, {flame});
        return true;
    };
    // Carries the light along from the previous cell to the present one. It does not run on the
    // step in which the arrow strikes.
    kind.moved = [](outside::ShotArrow& arrow, const platform::Position& pos) {
        const platform::Position from = platform::node_position_of(*arrow.lastpos);
        const platform::Position to = platform::node_position_of(pos);
        // Several steps can fall within one cell; without this return the light would be cleared
        // and written again each time.
        if (from == to) return;
        // The node is tested before the permission, because shooter_may_change reports a violation
        // when it refuses; asked first, it would report cells the arrow was not going to alter.
        // Only an actual light is cleared, and only air is replaced below.
        if (platform::read_node(from).name == light_node && shooter_may_change(arrow, from)) platform::clear_node(from);
        if (platform::read_node(to).name == "air" && shooter_may_change(arrow, to))
            platform::write_node(to, {light_node});
    };
    define_arrow_kind("throwing:arrow_fire_entity", std::move(kind));
    define_light();

    platform::CraftRecipe recipe;
    recipe.output = "throwing:arrow_fire 4";
    recipe.recipe = {{"default:stick", "default:stick", "bucket:bucket_lava"}};
    // The crafter gets the bucket back empty.
    recipe.replacements = {{"bucket:bucket_lava", "bucket:bucket_empty"}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods::throwing_files
