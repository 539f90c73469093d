// Layered snow: the snow layer's level is its height, placing snow on snow adds a layer (a full
// node becomes a snow block), digging yields one snow per layer, and using snow throws a
// snowball that leaves snow where it comes down.
#include <optional>
#include <string>

#include "mods/snow/snow.hpp"
#include "mods/snow/src/nodes.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::snow_files {

namespace {

using platform::NodeRecord;
using platform::ObjectHandle;
using platform::PointedTarget;
using platform::Position;
using platform::StackValue;

// A level throw along x starts at 19 and is accelerated by -3 along x and -9 downwards. The
// braking is scaled by the look direction, so a throw straight up or down has none.
constexpr double snowball_VELOCITY = 19;
constexpr double snowball_GRAVITY = 9;
constexpr double snowball_BRAKING = 3;
// The node level that one layer of snow stands for; nine of them make full_level.
constexpr int layer = 7;
constexpr int full_level = 63;
constexpr const char* snowball_entity = "snow:snowball_entity";

// Empty until the first step has run. snowball_step asks only whether it is set, not where it
// points.
struct Snowball {
    std::optional<Position> lastpos;
};

std::optional<StackValue> snow_shoot_snowball(StackValue stack, ObjectHandle user, const PointedTarget&) {
    const Position p = platform::object_position(user);
    const ObjectHandle ball = platform::spawn_entity({p.x, p.y + 1.5, p.z}, snowball_entity);
    // Without a ball the stack goes back untouched; the snow is taken only once the ball is on its
    // way.
    if (!ball) return stack;
    const platform::Vector d = platform::look_direction(user);
    platform::set_object_velocity(ball, d * snowball_VELOCITY);
    platform::set_object_acceleration(ball, {-snowball_BRAKING * d.x, -snowball_GRAVITY, -snowball_BRAKING * d.z});
    platform::take_from_stack(stack, 1);
    return stack;
}

std::string name_at(const Position& p) { return platform::read_node(platform::node_position_of(p)).name; }

// Moves nothing itself, but tests the nodes at the ball's place after each step. The first step
// only records the position, so a ball is not stopped by a node right where it was thrown.
void snowball_step(platform::EntityInstance& self, double) {
    auto* own = std::any_cast<Snowball>(&self.own);
    if (!own) return;
    const Position pos = platform::object_position(self.object);
    if (own->lastpos) {
        // Tested before the ball's own node: with something other than air overhead the ball
        // vanishes and leaves no snow, even if its own node is filled too.
        if (name_at({pos.x, pos.y + 1, pos.z}) != "air") {
            platform::remove_object(self.object);
            return;
        }
        if (name_at(pos) != "air") {
            snow().place(pos, false);
            platform::remove_object(self.object);
            return;
        }
    }
    own->lastpos = pos;
}

// Wraps the standard dig, which hands out the node's normal drop, and adds the snow of the layers
// beyond the first.
void layered_dig(const Position& pos, const NodeRecord& node, ObjectHandle digger) {
    // Read before the dig, because afterwards the node and its level are gone.
    const int level = platform::read_node_level(pos);
    platform::standard_dig_node(pos, node, digger);
    if (platform::read_node(pos).name == node.name) return;  // the dig was refused
    if (!digger) return;
    const auto inv = platform::player_inventory(digger);
    if (!inv) return;
    // Level 21 gives 21 / 7 - 1 = 2 extra snow, and a single layer at level 7 gives 0.
    const int extra = level / layer - 1;
    if (extra <= 0) return;
    const StackValue left = platform::add_to_list(*inv, "main", "default:snow " + std::to_string(extra));
    if (left.empty()) return;
    const auto jitter = [] { return platform::random_fraction() * 0.5 - 0.25; };
    // What the inventory could not hold falls near the node, shifted by up to a quarter of a node
    // along each axis.
    platform::spawn_dropped_item({pos.x + jitter(), pos.y + jitter(), pos.z + jitter()}, left);
}

// Raises the level when the target is already a snow layer, and leaves other targets to the
// standard placing. If either pointed node is not loaded, nothing is placed.
std::optional<StackValue> layered_place(StackValue stack, ObjectHandle placer, const PointedTarget& pointed) {
    if (pointed.kind != PointedTarget::Kind::node) return platform::standard_place_node(stack, placer, pointed).first;
    const auto under = platform::read_node_if_loaded(pointed.under);
    const auto above = platform::read_node_if_loaded(pointed.above);
    if (!under || !above) return std::nullopt;
    const platform::NodeDef* under_def = platform::lookup_node_def(under->name);
    if (!under_def) under_def = &platform::unknown_node_def();
    // A replaceable node is itself the target; otherwise it is the node on the pointed side. The
    // target has to be known here to tell whether it holds snow.
    const Position target = under_def->replaceable ? pointed.under : pointed.above;
    if (platform::read_node(target).name != "default:snow")
        return platform::standard_place_node(stack, placer, pointed).first;

    const std::string name = placer ? platform::object_player_name(placer) : std::string();
    // Adding a layer writes the node directly instead of going through standard_place_node, so
    // protection has to be asked for here.
    if (platform::is_protected_for(target, name)) {
        platform::report_protection_violation(target, name);
        return stack;
    }
    // Level 7 becomes 14, and 56 becomes 63. The next snow finds 63 and turns the node into a snow
    // block, so the level is not raised to 70.
    const int level = platform::read_node_level(target);
    if (level >= full_level) platform::write_node(target, {"default:snowblock"});
    else platform::write_node_level(target, level + layer);
    platform::take_from_stack(stack, 1);
    return stack;
}

}  // namespace

void snowball() {
    platform::amend_node_def("default:snow", [](platform::NodeDef& def) {
        platform::DropTable drop;
        // Two items leave room for moss beside the snow.
        drop.max_items = 2;
        drop.items = {{{"snow:moss"}, 20}, {{"default:snow"}, 1}};
        def.drop = drop;
        // A new node counts as one layer, which makes layered_dig add nothing extra for it.
        def.initial_level = layer;
        // The base box is two sixteenths high, from -0.5 to -0.375; the "leveled" kind lets its
        // top follow the node level.
        def.node_box = platform::BoxSpec{"leveled", {{-0.5, -0.5, -0.5, 0.5, -0.5 + 2.0 / 16, 0.5}}, {}, {}, {}};
        def.groups = {{"cracky", 3},       {"crumbly", 3}, {"choppy", 3}, {"oddly_breakable_by_hand", 3},
                      {"falling_node", 1}, {"melts", 2},   {"float", 1}};
        def.passes_sunlight = true;
        def.placement_prediction = "";
        def.on_created = snow_nodes::frost_ground_below;
        def.on_dig = layered_dig;
        def.on_place = layered_place;
        def.on_use = snow_shoot_snowball;
    });

    platform::EntityType ball;
    // The engine does not collide the ball with nodes; snowball_step finds the hits instead.
    ball.initial_properties.physical = false;
    ball.initial_properties.collision_box = {0, 0, 0, 0, 0, 0};
    ball.initial_properties.textures = {"default_snowball.png"};
    ball.own_defaults = Snowball{};
    ball.on_step = snowball_step;
    platform::define_entity_type(snowball_entity, std::move(ball));
}

}  // namespace mods::snow_files
