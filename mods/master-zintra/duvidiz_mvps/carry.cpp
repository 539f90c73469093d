// Carrying the objects in the way of a pushed row and, sideways, those standing on it.
#include <algorithm>

#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

using platform::ObjectHandle;
using platform::Position;
using platform::Vector;

namespace {

// The engine's own gravity when the setting is unset; a value that is not a number carries
// nothing that stands on the row.
bool gravity_on() {
    if (!platform::read_setting("movement_gravity")) return true;
    const auto gravity = platform::read_setting_number("movement_gravity");
    return gravity && *gravity > 0;
}

void gather(const Position& at, std::vector<ObjectHandle>& found) {
    for (const ObjectHandle object : platform::objects_in_radius(at, 1))
        if (std::find(found.begin(), found.end(), object) == found.end()) found.push_back(object);
}

bool passable(const Position& point) {
    const auto node = platform::read_node_if_loaded(platform::node_position_of(point));
    if (!node || node->name == "ignore") return false;
    const platform::NodeDef* def = platform::lookup_node_def(node->name);
    return def && !def->walkable;
}

}  // namespace

void mvps_move_objects(const Position& pos, const Vector& dir, const MvpsStack& nodestack) {
    std::vector<ObjectHandle> objects;
    gather(pos + dir * static_cast<double>(nodestack.size()), objects);
    if (dir.y == 0 && gravity_on())
        for (const auto& record : nodestack) gather(record.pos + Position{0, 1, 0}, objects);

    for (const ObjectHandle object : objects) {
        if (const auto* entity = platform::entity_record(object); entity && is_mvps_unmov(entity->name)) continue;
        const Position to = platform::object_position(object) + dir;
        if (passable(to)) platform::set_object_position(object, to);
    }
}

}  // namespace mods::zintra
