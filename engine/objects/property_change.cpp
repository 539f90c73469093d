/*
 * Applies a partial property change to a live player or entity through Objects::visit; for any
 * other handle nothing happens, and the caller is not told.
 */
#include "engine/objects/property_change.hpp"

#include "engine/objects/objects.hpp"

namespace engine {

void change_properties(Objects& objects, platform::ObjectHandle object,
                       const platform::EntityPropertiesChange& change) {
    // The generic lambda is compiled for both record types, so each needs a `properties` member.
    objects.visit(object, [&](auto& record) {
        auto& p = record.properties;
        if (change.physical) p.physical = *change.physical;
        if (change.collision_box) p.collision_box = *change.collision_box;
        if (change.visual) p.visual = *change.visual;
        if (change.mesh) p.mesh = *change.mesh;
        if (change.textures) p.textures = *change.textures;
        if (change.visual_size) p.visual_size = *change.visual_size;
        if (change.step_height) p.step_height = *change.step_height;
    });
}

}  // namespace engine
