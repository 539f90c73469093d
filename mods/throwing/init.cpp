/*
 * Defines the bows and carries out a shot. Using a bow calls throwing_shoot_arrow, which looks up
 * the ammunition in the table of arrows, takes one, spawns the matching entity and gives it its
 * speed, pull and shooter. From there the entity's own step handles the flight. The table is
 * filled on loading, and its names have to agree with those the arrow definitions register.
 */
#include "mods/throwing/throwing.hpp"

#include <any>
#include <cmath>

#include "outside/throwing_arrows/shot_arrow.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/sound.hpp"

namespace mods {

namespace {

constexpr double arrow_speed = 19;
constexpr double arrow_drag = 3;
constexpr double arrow_gravity = 10;
constexpr double shot_height = 1.5;

struct Bow {
    const char* name;
    const char* description;
    const char* image;
    // Wear per shot is the full range of 65535 divided by this, so a larger number makes a
    // longer-lasting bow.
    int divisor;
    const char* material;
};

constexpr Bow bows[] = {
    {"throwing:bow_wood", "Wood Bow", "throwing_bow_wood.png", 50, "default:wood"},
    {"throwing:bow_stone", "Stone Bow", "throwing_bow_stone.png", 100, "default:cobble"},
    {"throwing:bow_steel", "Steel Bow", "throwing_bow_steel.png", 200, "default:steel_ingot"},
};

bool creative() { return platform::read_setting_bool("creative_mode").value_or(false); }

void define_bow(const Bow& bow) {
    // Integer division rounds down: 1310 a shot for wood, 655 for stone and 327 for steel.
    const int wear = 65535 / bow.divisor;
    platform::ItemDef def;
    def.description = bow.description;
    def.inventory_image = bow.image;
    def.max_stack = 1;
    def.on_use = [wear](platform::StackValue held, platform::ObjectHandle user,
                        const platform::PointedTarget&) -> std::optional<platform::StackValue> {
        // The shot comes first in the condition, so it happens in creative mode too, and a shot
        // that fails costs no wear.
        if (throwing_shoot_arrow(held, user) && !creative()) platform::add_stack_wear(held, wear);
        return held;
    };
    platform::define_tool(bow.name, std::move(def));
    platform::CraftRecipe recipe;
    recipe.output = bow.name;
    recipe.recipe = {{"farming:string", bow.material, ""},
                     {"farming:string", "", bow.material},
                     {"farming:string", bow.material, ""}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace

ThrowingTable& throwing() { return platform::module_state<ThrowingTable>(); }

// Returns true only when an arrow was launched, which the bow uses to decide on wear. A missing
// inventory or a slot without a known arrow changes nothing.
bool throwing_shoot_arrow(const platform::StackValue&, platform::ObjectHandle player) {
    const auto inv = platform::player_inventory(player);
    if (!inv) return false;
    // The slot at the wield index plus one chooses the ammunition; arrows elsewhere in the
    // inventory are not searched for.
    const std::string ammunition =
        platform::stack_name(platform::get_slot(*inv, "main", platform::wield_index(player) + 1));
    for (const auto& [item, entity] : throwing().arrows) {
        if (ammunition != item) continue;
        // The arrow is taken by item name from the whole main list, not from the slot that was
        // read.
        if (!creative()) platform::take_from_list(*inv, "main", item);
        const platform::Position from = platform::object_position(player);
        const platform::ObjectHandle arrow = platform::spawn_entity(from + platform::Vector{0, shot_height, 0}, entity);
        const platform::Vector d = platform::look_direction(player);
        platform::set_object_velocity(arrow, d * arrow_speed);
        // The acceleration is set once and stays fixed: the drag works against the horizontal look
        // direction and gravity pulls straight down. A level shot along +x starts at (19, 0, 0)
        // with an acceleration of (-3, -10, 0).
        platform::set_object_acceleration(arrow, {-arrow_drag * d.x, -arrow_gravity, -arrow_drag * d.z});
        platform::set_object_yaw(arrow, platform::look_yaw(player) + M_PI);
        platform::SoundPlayParams sound;
        sound.pos = from;
        platform::play_sound("throwing_sound", sound);
        // The entity's data can only be filled in after spawning. The shooter stored here is the
        // one whose rights shooter_may_change checks later.
        if (platform::EntityInstance* record = platform::entity_record(arrow)) {
            if (auto* shot = std::any_cast<outside::ShotArrow>(&record->own)) {
                shot->shooter = player;
                // A player already entered in the data is kept.
                if (shot->carries_player && !shot->player) shot->player = player;
                // The item name in the first main slot is noted for every kind of arrow at the
                // moment of the shot.
                shot->node = platform::stack_name(platform::get_slot(*inv, "main", 1));
            }
        }
        return true;
    }
    return false;
}

void load_throwing() {
    // Each pair joins an item to the entity it launches. The assignment replaces the whole table,
    // so entries added earlier would be lost; a new arrow needs a pair here as well as its
    // definition, or bows will not fire it.
    throwing().arrows = {{"throwing:arrow", "throwing:arrow_entity"},
                         {"throwing:arrow_fire", "throwing:arrow_fire_entity"},
                         {"throwing:arrow_teleport", "throwing:arrow_teleport_entity"},
                         {"throwing:arrow_dig", "throwing:arrow_dig_entity"},
                         {"throwing:arrow_build", "throwing:arrow_build_entity"}};
    for (const Bow& bow : bows) define_bow(bow);
    throwing_files::arrow();
    throwing_files::fire_arrow();
    outside::define_teleport_arrow();
    outside::define_dig_arrow();
    outside::define_build_arrow();
    if (platform::read_setting("log_mods")) platform::write_log("action", "throwing loaded");
}

}  // namespace mods
