// What the plain and the fire arrow share: the look node, the entity type and the flight.
#include <any>

#include "mods/throwing/throwing.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"

namespace mods::throwing_files {

namespace {

constexpr double armed_after = 0.2;
constexpr double hit_radius = 2;

// The arrow's shape, in seventeenths of a node.
std::vector<platform::Box> arrow_boxes() {
    // The longest parts reach from -8.5 to 8.5, and 8.5 / 17 is 0.5, so the arrow spans exactly
    // one node along x.
    const double u = 1.0 / 17;
    const double b[11][6] = {
        {-6.5, -1.5, -1.5, 6.5, 1.5, 1.5},  {-4.5, 2.5, 2.5, -3.5, -2.5, -2.5}, {-8.5, 0.5, 0.5, -6.5, -0.5, -0.5},
        {6.5, 1.5, 1.5, 7.5, 2.5, 2.5},     {7.5, -2.5, 2.5, 6.5, -1.5, 1.5},   {7.5, 2.5, -2.5, 6.5, 1.5, -1.5},
        {6.5, -1.5, -1.5, 7.5, -2.5, -2.5}, {7.5, 2.5, 2.5, 8.5, 3.5, 3.5},     {8.5, -3.5, 3.5, 7.5, -2.5, 2.5},
        {8.5, 3.5, -3.5, 7.5, 2.5, -2.5},   {7.5, -2.5, -2.5, 8.5, -3.5, -3.5},
    };
    std::vector<platform::Box> boxes;
    for (const auto& r : b) boxes.push_back({r[0] * u, r[1] * u, r[2] * u, r[3] * u, r[4] * u, r[5] * u});
    return boxes;
}

bool is_dropped_item(platform::ObjectHandle object) {
    const platform::EntityInstance* record = platform::entity_record(object);
    return record && record->name == platform::dropped_item_entity_name();
}

// One step of the flight: wound nearby objects, test the node at the present position, then
// remember that position for the next step. Any hit or strike ends the flight.
void fly(platform::EntityInstance& self, double dtime, const ArrowKind& kind) {
    // The cast gives null when the entity's data is of another type, and the step then does
    // nothing.
    auto* arrow = std::any_cast<outside::ShotArrow>(&self.own);
    if (!arrow) return;
    arrow->timer += dtime;
    const platform::Position pos = platform::object_position(self.object);
    const platform::NodeRecord node = platform::read_node(pos);
    bool done = false;
    if (arrow->timer > armed_after) {
        platform::ToolCaps caps;
        caps.punch_interval = 1.0;
        caps.damage_groups = {{"fleshy", kind.damage}};
        // The loop does not stop at the first hit, so one arrow wounds everything within the
        // radius in the same step.
        for (const platform::ObjectHandle object : platform::objects_in_radius(pos, hit_radius)) {
            if (object == self.object || is_dropped_item(object)) continue;
            const platform::EntityInstance* other = platform::entity_record(object);
            // Only arrows of the same entity type are passed over; a fire arrow does not skip a
            // plain one.
            if (other && other->name == self.name) continue;
            platform::punch_object(object, self.object, 1.0, caps);
            done = true;
        }
    }
    // The first step has no previous position and only records one, because `struck` and `moved`
    // both work from lastpos.
    if (arrow->lastpos) {
        // A strike rules out `moved`, which is optional and may be empty; `struck` is called
        // unchecked, so each kind has to supply it.
        if (kind.struck(*arrow, node)) done = true;
        else if (kind.moved) kind.moved(*arrow, pos);
    }
    arrow->lastpos = pos;
    // Removal waits until the end because the callbacks above still use the arrow's data, even
    // after a hit.
    if (done) platform::remove_object(self.object);
}

}  // namespace

// Asks whether the shooter may alter a node and reports the violation when not, so call it only
// when a change is really intended. An arrow without a shooter is checked under an empty name.
bool shooter_may_change(const outside::ShotArrow& arrow, const platform::Position& pos) {
    const std::string name = arrow.shooter ? platform::object_player_name(arrow.shooter) : std::string();
    if (platform::is_protected_for(pos, name)) {
        platform::report_protection_violation(pos, name);
        return false;
    }
    return true;
}

// Registers the three things an arrow consists of: the item that is carried, a node that exists
// for its shape, and the flying entity that shows this node.
void define_arrow_kind(const std::string& entity, ArrowKind kind) {
    platform::ItemDef item;
    item.description = kind.description;
    item.inventory_image = kind.image;
    platform::define_craft_item(kind.item, std::move(item));

    platform::NodeDef look;
    look.draw_kind = "nodebox";
    platform::BoxSpec shape;
    shape.kind = "fixed";
    shape.fixed = arrow_boxes();
    look.node_box = shape;
    for (const auto& texture : kind.box_textures) look.face_textures.emplace_back(texture);
    look.groups = {{"not_in_creative_inventory", 1}};
    platform::define_node(kind.box_node, std::move(look));

    platform::EntityType type;
    // The engine does not stop the arrow at nodes; the flight reads the node at its position
    // itself.
    type.initial_properties.physical = false;
    type.initial_properties.visual = "wielditem";
    type.initial_properties.textures = {kind.box_node};
    type.initial_properties.visual_size = {0.1, 0.1, 0.1};
    type.initial_properties.collision_box = {};
    // Both the flight and throwing_shoot_arrow cast this data back to exactly this type, so
    // another type here would make them skip the arrow silently.
    type.own_defaults = outside::ShotArrow{};
    // The step keeps its own copy of `kind`, which has to be intact at this point; that is why the
    // fields above are copied and not moved out.
    type.on_step = [kind](platform::EntityInstance& self, double dtime) { fly(self, dtime, kind); };
    platform::define_entity_type(entity, std::move(type));
}

}  // namespace mods::throwing_files
