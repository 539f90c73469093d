// The sled: a player standing in a snow layer uses the sled item and rides, twice as fast and
// unable to jump, until sneak is held, water is reached or the ground is no longer snow or ice.
#include <map>
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/snow/snow.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/inventory.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/voxel_world.hpp"

namespace mods::snow_files {

namespace {

using platform::ObjectHandle;
using platform::Position;

constexpr const char* sled_name = "snow:sled";
constexpr const char* notice = "You are on the sled! Press the sneak key to get off the sled.";

// Whether each player rides, and the sled under each rider.
struct Riders {
    // A missing name and a false value both mean "not riding": dismount stores false, and
    // end_ride_of_leaving erases the entry.
    std::map<std::string, bool> players_sled;
    // Lets end_ride_of_leaving get from a player's name to the sled. An entry exists from mount
    // until dismount or the player's leaving.
    std::map<std::string, ObjectHandle> sleds;
};
Riders& riders() { return platform::module_state<Riders>(); }

// State kept in the entity's own field. An empty driver means that nobody rides, and HUD is
// meaningful only while driver is set.
struct Sled {
    ObjectHandle driver;
    platform::HudElementId HUD = 0;
};

// Looks up with find, as operator[] would add an entry for each player asked about on every server
// step.
bool rides(const std::string& name) {
    const auto it = riders().players_sled.find(name);
    return it != riders().players_sled.end() && it->second;
}

// Ends the ride of the sled's driver; the caller removes the sled.
void dismount(ObjectHandle sled, Sled& own) {
    // The driver is copied and cleared before anything else, so a second call for the same sled
    // stops at the check below and undoes nothing twice.
    const ObjectHandle driver = own.driver;
    own.driver = {};
    if (!driver || !platform::object_is_player(driver)) return;
    const std::string name = platform::object_player_name(driver);
    // Undoes the {2, 0, 1} set in mount, giving back normal speed and the jump.
    platform::set_player_physics(driver, {1, 1, 1});
    riders().players_sled[name] = false;
    riders().sleds.erase(name);
    platform::detach_object(sled);
    platform::hud_remove_element(driver, own.HUD);
}

// Null when own holds something other than a Sled; the callers test for that before touching the
// state.
Sled* sled_of(platform::EntityInstance& self) { return std::any_cast<Sled>(&self.own); }

// Starts a ride, both for use_sled and for a right click on a sled. Each refusal comes before the
// first write, so a refused call leaves no half-begun ride. It reports nothing: a caller learns
// the outcome from whether driver is set.
void mount(platform::EntityInstance& self, ObjectHandle clicker) {
    Sled* own = sled_of(self);
    if (!own || own->driver || !snow().on("sleds") || !platform::object_is_player(clicker)) return;
    const std::string name = platform::object_player_name(clicker);
    // One ride per player. A second one would overwrite the player's entry in sleds, and the first
    // sled could no longer be found by name.
    if (rides(name)) return;
    riders().players_sled[name] = true;
    riders().sleds[name] = self.object;
    own->driver = clicker;
    // The sled hangs on the player, not the player on the sled. The rider goes on walking as
    // usual, which is why the ride's speed is set on the player below.
    platform::attach_object(self.object, clicker, "", {0, -9, 0}, {0, 90, 0});
    platform::set_player_physics(clicker, {2, 0, 1});
    platform::HudElementSpec spec;
    spec.kind = "text";
    spec.position = {0.5, 0.89};
    spec.name = "sled";
    spec.scale = {2, 2};
    spec.direction = 0;
    spec.text = notice;
    // The id is kept because dismount needs it to take the notice off the screen again.
    own->HUD = platform::hud_add_element(clicker, spec);
}

// Searches within one node of the point, so a rider at the rim of a snow field is still carried by
// the neighbouring node. The icemaker group is the one tierloft.cpp gives to the cut variants.
bool carries_a_ride(const Position& s) {
    return platform::find_nearby_node(s, 1,
                                      std::vector<std::string>{"default:snow", "default:snowblock", "default:ice",
                                                               "default:dirt_with_snow", "group:icemaker"})
        .has_value();
}

void ride_check(platform::EntityInstance& self, double) {
    Sled* own = sled_of(self);
    if (!own) return;
    // A sled exists only under its rider: one without (its rider gone, or a sled stored during
    // a ride and brought back without it) removes itself.
    if (!own->driver || !platform::object_is_player(own->driver)) {
        own->driver = {};
        platform::remove_object(self.object);
        return;
    }
    // Two points are tested. With the sled at height 8.0, water is looked for at 8.4 and the
    // ground around 7.5.
    const Position q = platform::object_position(self.object);
    const Position p{q.x, q.y + 0.4, q.z}, s{q.x, q.y - 0.5, q.z};
    const bool ends =
        platform::player_controls(own->driver).sneak ||
        platform::item_group_rating(platform::read_node(platform::node_position_of(p)).name, "water") != 0 ||
        !carries_a_ride(s);
    if (!ends) return;
    // Must come before the removal. Removing the sled alone would leave the player fast, unable to
    // jump and still marked as riding, so that rides() would refuse the next sled.
    dismount(self.object, *own);
    platform::remove_object(self.object);
}

// The ridden sled is the rider's sled item in use, wherever that item is kept meanwhile: a punch
// ends the ride and removes the sled, and no item comes of it.
void pick_up(platform::EntityInstance& self, ObjectHandle, double, const platform::ToolCaps&, const platform::Vector&) {
    Sled* own = sled_of(self);
    if (!own) return;
    dismount(self.object, *own);
    platform::remove_object(self.object);
}

// Gives back nullopt on each path, also when the ride starts, so no changed stack is returned. The
// checks that need no entity come first, which spares spawning a sled just to remove it.
std::optional<platform::StackValue> use_sled(platform::StackValue stack, ObjectHandle user,
                                             const platform::PointedTarget&) {
    if (!platform::object_is_player(user)) return std::nullopt;
    if (rides(platform::object_player_name(user))) return std::nullopt;
    const Position feet = platform::node_position_of(platform::object_position(user));
    if (platform::read_node(feet).name != "default:snow" || !snow().on("sleds")) return std::nullopt;
    // The depth is just a starting place: mount attaches the sled to the user within this same
    // call.
    const ObjectHandle sled = platform::spawn_entity({0, -1000, 0}, sled_name);
    platform::EntityInstance* record = sled ? platform::entity_record(sled) : nullptr;
    if (!record) return std::nullopt;
    mount(*record, user);
    // A refusal by mount shows in the missing driver. The sled is then removed at once instead of
    // waiting far below for its first ride_check.
    if (!sled_of(*record) || !sled_of(*record)->driver) platform::remove_object(sled);
    (void)stack;
    return std::nullopt;
}

void define_sled_item() {
    platform::ItemDef item;
    item.description = "Sled";
    item.inventory_image = item.wield_image = "snow_sled.png";
    item.wield_scale = {2, 2, 1};
    item.points_at_liquids = true;
    item.max_stack = 1;
    item.on_use = use_sled;
    platform::define_craft_item(sled_name, std::move(item));

    // Two mirrored recipes: column 0 puts the stick at the left of the middle row, column 2 at the
    // right, both above three pieces of wood.
    for (int stick_column : {0, 2}) {
        platform::CraftRecipe r;
        r.output = sled_name;
        std::vector<std::string> middle{"", "", ""};
        middle[static_cast<std::size_t>(stick_column)] = "group:stick";
        r.recipe = {{"", "", ""}, middle, {"group:wood", "group:wood", "group:wood"}};
        platform::define_craft_recipe(std::move(r));
    }
}

void define_sled_entity() {
    platform::EntityType type;
    type.initial_properties.physical = false;
    type.initial_properties.collision_box = {-0.6, -0.25, -0.6, 0.6, 0.3, 0.6};
    type.initial_properties.visual = "mesh";
    type.initial_properties.mesh = "sled.x";
    type.initial_properties.textures = {"sled.png"};
    // Has to be a Sled, as sled_of casts to that type and the handlers do nothing when the cast
    // fails.
    type.own_defaults = Sled{};
    type.on_activate = [](platform::EntityInstance& self, const std::string&, std::int64_t) {
        platform::set_object_armor(self.object, {{"immortal", 1}});
    };
    type.on_right_click = mount;
    type.on_punch = pick_up;
    type.on_step = ride_check;
    platform::define_entity_type(sled_name, std::move(type));
}

// Forgets the player entirely, so that someone who comes back starts as not riding.
void end_ride_of_leaving(ObjectHandle player) {
    const std::string name = platform::object_player_name(player);
    const auto it = riders().sleds.find(name);
    if (it == riders().sleds.end()) {
        riders().players_sled.erase(name);
        return;
    }
    // Copied out of the map first: dismount erases this entry, after which the iterator must not
    // be used.
    const ObjectHandle sled = it->second;
    if (platform::EntityInstance* record = platform::entity_record(sled)) {
        // The ride is undone only if this player is still the sled's driver; the sled itself is
        // removed either way.
        if (Sled* own = sled_of(*record); own && own->driver == player) dismount(sled, *own);
        platform::remove_object(sled);
    }
    // These erasures follow dismount, which writes false into players_sled and would otherwise put
    // the name back.
    riders().sleds.erase(name);
    riders().players_sled.erase(name);
}

}  // namespace

void sled() {
    define_sled_item();
    define_sled_entity();
    platform::on_player_leave(end_ride_of_leaving);
    // The sitting pose is asked for again on each server step while rides() holds, so mount and
    // dismount do not deal with it.
    platform::on_server_step([](double) {
        for (const ObjectHandle player : platform::connected_players())
            if (rides(platform::object_player_name(player))) default_().player_set_animation(player, "sit", 0.0);
    });
}

}  // namespace mods::snow_files
