// Three rideable horses: placed from an item, mounted and left with a right-click, steered by
// the rider's keys over crumbly ground, taken back with a punch.
#include <any>
#include <cmath>
#include <string>

#include "mods/wildkin/wildkin.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/text.hpp"
#include "platform/voxel_world.hpp"

namespace mods::wildkin_files {

namespace {

struct HorseKind {
    // Also the item name, the entity type's name and the key in `horse_tables`, so placing and
    // punching lead to each other.
    const char* name;
    const char* texture;
    const char* description;
    // Speed added on each step with the up key held: at 2, a standing horse has 1.98 after
    // friction, then 3.96, then the cap of 4.5.
    double push;
};

constexpr HorseKind horse_kinds[] = {
    {"wildkin:horseh1", "mobs_horseh1.png", "Horse", 2},
    {"wildkin:horsepegh1", "mobs_horsepegh1.png", "HorseWhite", 2},
    {"wildkin:horsearah1", "mobs_horsearah1.png", "HorseBlack", 3},
};

constexpr double max_speed = 4.5;
// Friction and brake are taken off once per step, not per second, so more steps in a second slow a
// horse sooner. Coasting to rest from speed 1 takes about 50 steps.
constexpr double friction = 0.02;
constexpr double brake = 0.1;
constexpr double jump_height = 4;
constexpr int rider_cells = 3;  // the cells above the horse's landing that must be free
// Where a horse on the ground rests above floor(y): its box, reaching 0.01 below its position,
// then lies on the ground's top instead of 0.01 inside it, which would block it at every cell.
constexpr double resting_height = 0.51;

RideableHorse* horse_of(platform::EntityInstance& self) { return std::any_cast<RideableHorse>(&self.own); }

bool walkable_at(const platform::Position& pos) {
    const platform::NodeRecord node = platform::read_node(pos);
    const platform::NodeDef* def = platform::lookup_node_def(node.name);
    return !def || def->walkable;  // a node without a definition (or unloaded space) holds
}

// The jump lands only where the column from the horse up to above its landing is free.
bool jump_room(const platform::Position& pos) {
    // For a horse resting at 10.51 the base is 10, the ground node itself, so the check runs from
    // 11 through 17: four cells of rise and three above the landing at 14.
    const double base = std::floor(pos.y);
    for (double y = base + 1; y <= base + jump_height + rider_cells; ++y)
        if (walkable_at({pos.x, y, pos.z})) return false;
    return true;
}

std::string number_text(double v) { return platform::rounded_number_text(v); }

// Runs one step in a fixed order: measure the speed, apply the rider's keys, then friction and the
// cap, and last choose the vertical motion by what lies under and around the horse.
void drive(platform::EntityInstance& self, RideableHorse& h, double push, double dtime) {
    const platform::ObjectHandle object = self.object;
    const platform::Vector velocity = platform::object_velocity(object);
    // The stored speed supplies only the direction; its size is measured anew, so a horse held up
    // by a wall loses its speed here.
    h.v = get_v(velocity) * get_sign(h.v);

    if (h.driver && platform::find_player(platform::object_player_name(h.driver))) {
        const platform::ControlState keys = platform::player_controls(h.driver);
        // 1.5 degrees on each step plus 1.5 degrees per second of step time: 1.65 degrees for a
        // step of 0.1 s.
        const double turn = M_PI / 120 + dtime * M_PI / 120;
        if (keys.up) h.v += push;
        if (keys.down) h.v -= brake;
        if (keys.left) platform::set_object_yaw(object, platform::object_yaw(object) + turn);
        if (keys.right) platform::set_object_yaw(object, platform::object_yaw(object) - turn);
        if (keys.jump) {
            const platform::Position pos = platform::object_position(object);
            if (is_ground(pos - platform::Vector{0, 0.5, 0}) && jump_room(pos)) {
                // The jump moves the horse up at once instead of pushing it; the airborne branch
                // below then gives it gravity.
                platform::set_object_position(object, {pos.x, std::floor(pos.y) + jump_height, pos.z});
                platform::set_object_velocity(object, get_velocity(h.v, platform::object_yaw(object), 0));
            }
        }
    }

    const double s = get_sign(h.v);
    h.v -= friction * s;
    // Friction must not turn the horse round: 0.01 forward would become -0.01, so a changed sign
    // means it has stopped. A standing horse has sign 0 before and after and goes on to the ground
    // checks.
    if (get_sign(h.v) != s) {
        platform::set_object_velocity(object, {0, 0, 0});
        h.v = 0;
        return;
    }
    if (std::fabs(h.v) > max_speed) h.v = max_speed * get_sign(h.v);

    // Read again because the keys above may have turned or lifted the horse.
    const double yaw = platform::object_yaw(object);
    const platform::Position pos = platform::object_position(object);
    const double vy = platform::object_velocity(object).y;
    const platform::Position p = pos - platform::Vector{0, 0.5, 0};
    if (!is_ground(p)) {
        // Solid ground that is not crumbly halts the horse; over open air it keeps its speed while
        // falling.
        if (walkable_at(p)) h.v = 0;
        platform::set_object_acceleration(object, {0, -10, 0});
        platform::set_object_velocity(object, get_velocity(h.v, yaw, vy));
        return;
    }
    const platform::Position q = pos + platform::Vector{0, 0.5, 0};
    if (is_ground(q)) {
        // Crumbly ground at this height means the horse is sunk in it and must rise. A vy of -3
        // stays and is countered with 10; a vy of 5 is cut to 2 and gets 3.
        double y = std::min(vy, 2.0);
        platform::set_object_acceleration(object, {0, y < 0 ? 10.0 : 3.0, 0});
        platform::set_object_velocity(object, get_velocity(h.v, yaw, y));
        return;
    }
    platform::set_object_acceleration(object, {0, 0, 0});
    // Only a horse with little vertical speed is set to the resting height; a faster one keeps its
    // motion for this step.
    if (vy > -1 && vy < 1) {
        platform::set_object_position(object, {pos.x, std::floor(pos.y) + resting_height, pos.z});
        platform::set_object_velocity(object, get_velocity(h.v, yaw, 0));
    } else {
        platform::set_object_velocity(object, get_velocity(h.v, yaw, vy));
    }
}

platform::EntityType horse_table(const HorseKind& kind) {
    platform::EntityType type;
    platform::EntityProperties& look = type.initial_properties;
    look.physical = true;
    look.collision_box = {-0.4, -0.01, -0.4, 0.4, 1, 0.4};
    look.visual = "mesh";
    look.mesh = "mobs_horseh1.x";
    look.textures = {kind.texture};
    look.visual_size = {1, 1, 1};
    look.step_height = 1.1;
    type.own_defaults = RideableHorse{};
    type.on_activate = [](platform::EntityInstance& self, const std::string& text, std::int64_t) {
        platform::set_object_armor(self.object, platform::GroupRatings{{"immortal", 1}});
        if (RideableHorse* h = horse_of(self)) h->v = platform::parse_number(text).value_or(0);
    };
    // Only the speed is saved, not the rider; on_activate reads it back and takes 0 for text that
    // is no number.
    type.get_saved_text = [](platform::EntityInstance& self) {
        const RideableHorse* h = horse_of(self);
        return h ? number_text(h->v) : std::string("0");
    };
    type.on_right_click = [](platform::EntityInstance& self, platform::ObjectHandle clicker) {
        RideableHorse* h = horse_of(self);
        if (!h || !clicker || !platform::object_is_player(clicker)) return;
        // The rider gets off, a free horse takes the clicker, and anyone else's click on a ridden
        // horse does nothing.
        if (h->driver && h->driver == clicker) {
            h->driver = {};
            platform::detach_object(clicker);
        } else if (!h->driver) {
            h->driver = clicker;
            platform::attach_object(clicker, self.object, "", {0, 5, 0}, {0, 0, 0});
            platform::set_object_yaw(self.object, platform::look_yaw(clicker));
        }
    };
    const std::string item = kind.name;
    type.on_punch = [item](platform::EntityInstance& self, platform::ObjectHandle puncher, double,
                           const platform::ToolCaps&, const platform::Vector&) {
        // Read before the removal, since the item may have to be dropped where the horse stood.
        const platform::Position at = platform::object_position(self.object);
        platform::remove_object(self.object);
        if (platform::object_is_player(puncher)) give_or_drop(puncher, item, at);
    };
    const double push = kind.push;
    type.on_step = [push](platform::EntityInstance& self, double dtime) {
        if (RideableHorse* h = horse_of(self)) drive(self, *h, push, dtime);
    };
    return type;
}

}  // namespace

// Yaw 0 heads along +x and a quarter turn along +z; a negative speed moves the horse backwards.
platform::Vector get_velocity(double speed, double yaw, double y) {
    return {std::cos(yaw) * speed, y, std::sin(yaw) * speed};
}

double get_v(const platform::Vector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Zero is handled apart because 0 / 0 would give NaN.
double get_sign(double number) { return number == 0 ? 0 : number / std::fabs(number); }

bool is_ground(const platform::Position& pos) {
    return platform::item_group_rating(platform::read_node(pos).name, "crumbly") != 0;
}

// Must run before horse_items(), which fetches these entries with at() and would throw on a
// missing one.
void horse_tables() {
    for (const HorseKind& kind : horse_kinds) wildkin().horse_tables[kind.name] = horse_table(kind);
}

void horse_items() {
    for (const HorseKind& kind : horse_kinds) {
        platform::ItemDef item;
        item.description = kind.description;
        item.inventory_image = "mobs_horse_inventar.png";
        const std::string name = kind.name;
        item.on_place = [name](platform::StackValue stack, platform::ObjectHandle,
                               const platform::PointedTarget& pointed) -> std::optional<platform::StackValue> {
            if (pointed.kind != platform::PointedTarget::Kind::node) return stack;
            platform::spawn_entity(pointed.above, name);
            platform::take_from_stack(stack, 1);
            return stack;
        };
        platform::define_craft_item(kind.name, std::move(item));
        platform::define_entity_type(kind.name, wildkin().horse_tables.at(kind.name));
    }
}

}  // namespace mods::wildkin_files
