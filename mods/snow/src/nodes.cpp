// The winter nodes: pine needles, saplings, stars, moss, snow brick and icy snow, and the
// winter forms of the base ice and snow block.
#include "mods/snow/src/nodes.hpp"

#include <string>
#include <utility>

#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/snow/snow.hpp"
#include "outside/player_skins/player_skins.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::snow_nodes {

using platform::DropTable;
using platform::NodeDef;
using platform::Position;
using platform::SoundSpec;

// Runs whenever one of the snow or ice blocks is created. Ground other than plain or grassy dirt
// is left alone, and a repeated call finds dirt_with_snow and writes nothing.
void frost_ground_below(const Position& pos) {
    const Position below{pos.x, pos.y - 1, pos.z};
    const platform::NodeName name = platform::read_node(below).name;
    if (name == "default:dirt_with_grass" || name == "default:dirt")
        platform::write_node(below, {"default:dirt_with_snow"});
}

// Footstep and dug share one sound at different gains, 0.25 and 0.75, so breaking a block is
// louder than walking on it.
platform::NodeSoundSet snow_sound_set() {
    platform::NodeSoundSet set;
    set.footstep = SoundSpec{"default_snow_footstep", 0.25};
    set.dig = SoundSpec{"default_dig_crumbly", 0.4};
    set.dug = SoundSpec{"default_snow_footstep", 0.75};
    set.place = SoundSpec{"default_place_node", 1.0};
    return default_().node_sound_dirt_defaults(set);
}

namespace {

// Digging a star plays the glass footstep at a low gain of 0.2.
platform::NodeSoundSet star_sound_set() {
    platform::NodeSoundSet set;
    set.dig = SoundSpec{"default_glass_footstep", 0.2};
    return default_().node_sound_glass_defaults(set);
}

// The file name follows from the node name: "moss" gives "snow_moss.png".
std::string texture(const std::string& short_name) { return "snow_" + short_name + ".png"; }

// A node "snow:<short_name>" showing its own texture.
NodeDef winter_node(const std::string& short_name, std::string description) {
    NodeDef def;
    def.description = std::move(description);
    def.face_textures = {texture(short_name)};
    // Keeps the light level in param1, which nodes that glow or let light through rely on.
    def.param1_mode = "light";
    return def;
}

// At most one item drops and the entries are tried in order, so the rare ones must come first. The
// last has rarity 1 and always succeeds: without the Christmas entry, 1 dig in 20 gives a sapling
// and the other 19 give the needles themselves.
DropTable needles_drop(bool christmas, const std::string& self) {
    DropTable drop;
    drop.max_items = 1;
    if (christmas) drop.items.push_back({{"snow:xmas_tree"}, 120});
    drop.items.push_back({{"snow:sapling_pine"}, 20});
    drop.items.push_back({{self}, 1});
    return drop;
}

// The flag only decides whether plain needles can drop a Christmas tree. The decorated needles are
// defined either way and always have that chance.
void define_needles(bool christmas) {
    NodeDef needles = winter_node("needles", "Pine Needles");
    needles.draw_kind = "allfaces_optional";
    needles.visual_scale = 1.3;
    needles.waving = 1;
    needles.groups = {{"snappy", 3}, {"leafdecay", 5}};
    needles.drop = needles_drop(christmas, "snow:needles");
    needles.sounds = default_().node_sound_leaves_defaults();
    platform::define_node("snow:needles", std::move(needles));

    NodeDef decorated = winter_node("needles_decorated", "Decorated Pine Needles");
    decorated.draw_kind = "allfaces_optional";
    // Replaces the still texture set by winter_node with a strip of 16 by 16 frames that takes 20
    // seconds to run through.
    decorated.face_textures = {platform::TextureSpec{"snow_needles_decorated_animated.png",
                                                     platform::TextureAnimation{"vertical_frames", 16, 16, 20.0}}};
    // The item is drawn from the still picture, since the animated strip would show all its frames
    // at once.
    decorated.inventory_image = platform::inventory_cube_image("snow_needles_decorated.png");
    decorated.light_source = 5;
    decorated.groups = {{"snappy", 3}, {"leafdecay", 5}};
    decorated.drop = needles_drop(true, "snow:needles_decorated");
    decorated.sounds = default_().node_sound_leaves_defaults();
    platform::define_node("snow:needles_decorated", std::move(decorated));
}

// Shared by the pine sapling and the Christmas tree item. Players walk through these plants and
// dig them at once.
void define_plant(const std::string& short_name, std::string description) {
    NodeDef def = winter_node(short_name, std::move(description));
    def.draw_kind = "plantlike";
    def.visual_scale = 1.0;
    def.inventory_image = def.wield_image = texture(short_name);
    def.walkable = false;
    def.groups = {{"snappy", 2}, {"dig_immediate", 3}};
    def.sounds = default_().node_sound_defaults();
    platform::define_node("snow:" + short_name, std::move(def));
}

// Punching a star switches it between its dark and its lit form.
void define_stars() {
    // Builds the punch handler for either form. The name is captured by value because the handler
    // outlives this call.
    const auto toggle_to = [](std::string other) {
        return [other](const Position& pos, const platform::NodeRecord&, platform::ObjectHandle) {
            platform::write_node(pos, {other});
            // Comes after the write, so the neighbours react to the new form.
            platform::update_nodes_around(pos);
        };
    };
    // Both forms break alike. The lit star works on its own copy, so the extra group added there
    // does not reach the dark star.
    const platform::GroupRatings groups = {
        {"cracky", 1}, {"crumbly", 1}, {"choppy", 1}, {"oddly_breakable_by_hand", 1}};

    NodeDef star = winter_node("star", "Star");
    star.draw_kind = "plantlike";
    star.inventory_image = star.wield_image = texture("star");
    star.walkable = false;
    star.groups = groups;
    star.sounds = star_sound_set();
    star.on_punch = toggle_to("snow:star_lit");
    platform::define_node("snow:star", std::move(star));

    NodeDef lit = winter_node("star_lit", "Star Lighted");
    lit.draw_kind = "plantlike";
    // In the hand the lit star shows the dark star's picture.
    lit.wield_image = texture("star");
    lit.light_source = LIGHT_MAX;
    lit.walkable = false;
    lit.groups = groups;
    lit.groups.set("not_in_creative_inventory", 1);
    // Digging a lit star gives the dark one, so players collect a single kind of star and light it
    // again by punching.
    lit.drop = std::string("snow:star");
    lit.sounds = star_sound_set();
    lit.on_punch = toggle_to("snow:star");
    platform::define_node("snow:star_lit", std::move(lit));
}

// Moss lies flat on a face, and param2 records which one. The attached_node group makes it drop
// when the node behind it goes.
void define_moss() {
    NodeDef moss = winter_node("moss", "Moss");
    moss.draw_kind = "signlike";
    moss.param2_mode = "wallmounted";
    moss.selection_box = platform::BoxSpec{"wallmounted", {}, {}, {}, {}};
    moss.walkable = false;
    moss.ground_content = true;
    moss.groups = {{"crumbly", 3}, {"attached_node", 1}};
    platform::define_node("snow:moss", std::move(moss));
}

// Defines snow brick and icy snow, which differ only in name, texture and what they melt into.
// Both frost the dirt below them when created.
void define_snow_block(const std::string& short_name, std::string description, bool melts_into_water) {
    NodeDef def = winter_node(short_name, std::move(description));
    def.param2_mode = "facedir";
    def.passes_sunlight = true;
    def.ground_content = true;
    def.liquid_kind = "none";
    // Set for snow brick only; icy snow keeps the field's default.
    if (melts_into_water) def.freeze_melt_into = "default:water_source";
    // The cooks_into_ice group ties these blocks to the cooking recipe in crafting(), so a block
    // without it cannot be cooked into ice.
    def.groups = {{"cracky", 2}, {"crumbly", 2},  {"choppy", 2},        {"oddly_breakable_by_hand", 2},
                  {"melts", 1},  {"icemaker", 1}, {"cooks_into_ice", 1}};
    def.sounds = snow_sound_set();
    def.on_created = frost_ground_below;
    platform::define_node("snow:" + short_name, std::move(def));
}

// Placed ice gets a freeze budget of 0..10 further freeze-over steps.
bool give_freeze_budget(const Position& pos, platform::ObjectHandle, const platform::StackValue&,
                        const platform::PointedTarget&) {
    // Writes the ice again with the budget in param2, the third value. Ice that gets into the
    // world without being placed does not pass through here and so draws no budget.
    platform::write_node(pos, {"default:ice", 0, static_cast<std::uint8_t>(platform::random_int(0, 10))});
    return false;
}

// Changes the base definitions in place, so fields not named here stay as the base package set
// them. Groups are assigned whole: a base group that is not listed again is lost.
void amend_base_blocks() {
    platform::amend_node_def("default:ice", [](NodeDef& ice) {
        ice.texture_alpha = true;
        ice.passes_sunlight = true;
        ice.draw_kind = "glasslike";
        ice.inventory_image = platform::inventory_cube_image("default_ice.png");
        ice.liquid_kind = "none";
        ice.groups = {{"cracky", 2}, {"crumbly", 1}, {"choppy", 1}, {"melts", 1}};
        // Lets a player holding ice point at a water surface and place the ice on it, instead of
        // pointing through to the bottom.
        ice.points_at_liquids = true;
        ice.on_created = frost_ground_below;
        ice.on_placed = give_freeze_budget;
    });
    // The same kinds of groups as the winter blocks, with dig ratings of 3 instead of 2. The added
    // falling_node makes the snow block drop when its support is gone, which snow brick and icy
    // snow do not do.
    platform::amend_node_def("default:snowblock", [](NodeDef& block) {
        block.liquid_kind = "none";
        block.param1_mode = "light";
        block.passes_sunlight = true;
        block.groups = {{"cracky", 3}, {"crumbly", 3},  {"choppy", 3},         {"oddly_breakable_by_hand", 3},
                        {"melts", 1},  {"icemaker", 1}, {"cooks_into_ice", 1}, {"falling_node", 1}};
        block.on_created = frost_ground_below;
    });
}

}  // namespace

}  // namespace mods::snow_nodes

namespace mods::snow_files {

// All nodes are defined whatever the settings say, so a world that already holds Christmas nodes
// still knows them after christmas_content is switched off.
void nodes() {
    using namespace snow_nodes;
    define_needles(snow().on("christmas_content"));
    define_plant("xmas_tree", "Christmas Tree");
    define_plant("sapling_pine", "Pine Sapling");
    define_stars();
    define_moss();
    define_snow_block("snow_brick", "Snow Brick", true);
    define_snow_block("snow_cobble", "Icy Snow", false);
    amend_base_blocks();
    // The snowman skin is added when the map generator starts, not while the nodes are being
    // defined.
    platform::on_mapgen_init(
        [](const platform::MapGeneratorParams&) { outside::add_player_skin("character_snow_man"); });
}

}  // namespace mods::snow_files
