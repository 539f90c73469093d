/*
 * Builds the node definition that stairs and slabs share, leaving the name, the placing handler
 * and the registration to the caller.
 */
#include "mods/stairs/shapes.hpp"

namespace mods::stairs_parts {

platform::NodeDef shape_def(std::string description, platform::GroupRatings groups,
                            std::vector<platform::TextureSpec> images, platform::NodeSoundSet sounds,
                            std::vector<platform::Box> boxes) {
    platform::NodeDef def;
    def.description = std::move(description);
    def.draw_kind = "nodebox";
    def.face_textures = std::move(images);
    def.param1_mode = "light";
    // With param2 read as a facing, one set of boxes serves the upright and the upside-down
    // positions, so no second node is needed.
    def.param2_mode = "facedir";
    def.ground_content = true;
    def.groups = std::move(groups);
    def.sounds = std::move(sounds);
    platform::BoxSpec box;
    box.kind = "fixed";
    box.fixed = std::move(boxes);
    def.node_box = std::move(box);
    return def;
}

}  // namespace mods::stairs_parts
