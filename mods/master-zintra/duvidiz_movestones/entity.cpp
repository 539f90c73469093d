// The moving stone: each step it pushes the row ahead along the powered line, carries objects,
// and turns back into a node where the line ends or a push is refused.
#include <any>

#include "mods/master-zintra/duvidiz/settings.hpp"
#include "mods/master-zintra/duvidiz_movestones/movestones.hpp"
#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace mods::movestones {

using platform::EntityInstance;
using platform::Position;
using platform::Vector;

namespace {

bool holds_solid(const Position& p) {
    const auto node = platform::read_node_if_loaded(p);
    return node && node->name != "ignore" && !zintra::mvps_is_free(*node);
}

bool writable(const Position& p) {
    const auto node = platform::read_node_if_loaded(p);
    return node && node->name != "ignore" && zintra::mvps_is_free(*node);
}

// The stone becomes a node at p, or where it came from when a solid node still stands at p;
// with neither free it falls as an item, so it is never lost and never overwrites a node.
void settle(EntityInstance& self, const Kind& kind, const Position& p, const Vector& came_along) {
    const platform::NodeRecord stone{kind.node, 0, 0};
    if (writable(p)) {
        platform::write_node(p, stone);
    } else if (const Position back = p - came_along; !(came_along == Vector{}) && writable(back)) {
        platform::write_node(back, stone);
    } else {
        platform::spawn_dropped_item(platform::object_position(self.object), kind.node);
    }
    platform::remove_object(self.object);
}

void step(EntityInstance& self, const Kind& kind) {
    auto& stone = std::any_cast<MovingStone&>(self.own);
    const Position p = platform::node_position_of(platform::object_position(self.object));
    const auto d = zintra::get_movestone_direction(p);
    if (!d) {
        if (!(stone.lastdir == Vector{})) {
            if (holds_solid(p)) zintra::mvps_push(p, stone.lastdir, MOVESTONE_MAXIMUM_PUSH);
            if (kind.sticky) zintra::mvps_pull_all(p, stone.lastdir);
        }
        settle(self, kind, p, stone.lastdir);
        return;
    }
    const auto pushed = zintra::mvps_push(p, *d, MOVESTONE_MAXIMUM_PUSH);
    if (!pushed) {
        settle(self, kind, p, *d);
        return;
    }
    zintra::mvps_process_stack(pushed->stack);
    zintra::mvps_move_objects(p, *d, pushed->former);
    stone.lastdir = *d;
    platform::set_object_velocity(self.object, *d * 2);
    if (kind.sticky) zintra::mvps_pull_all(p, *d);
}

void punch(EntityInstance& self, const Kind& kind, platform::ObjectHandle puncher) {
    const platform::ObjectHandle object = self.object;
    if (platform::object_is_player(puncher))
        if (const auto inventory = platform::player_inventory(puncher))
            platform::add_to_list(*inventory, "main", kind.node);
    platform::remove_object(object);
}

}  // namespace

void define_entity(const Kind& kind) {
    const platform::TextureSpec side = "ruvik_movestone_side.png";
    const platform::TextureSpec face = kind.sticky ? "ruvik_sticky_movestone.png" : "ruvik_movestone_arrows.png";
    platform::EntityType type;
    type.initial_properties.physical = false;
    type.initial_properties.visual = "cube";
    type.initial_properties.collision_box = {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
    type.initial_properties.textures = {side, side, side, side, face, face};
    type.own_defaults = MovingStone{};
    type.on_step = [kind](EntityInstance& self, double) { step(self, kind); };
    type.on_punch = [kind](EntityInstance& self, platform::ObjectHandle puncher, double, const platform::ToolCaps&,
                           const Vector&) { punch(self, kind, puncher); };
    platform::define_entity_type(kind.entity, std::move(type));
    zintra::register_mvps_unmov(kind.entity);
}

}  // namespace mods::movestones
