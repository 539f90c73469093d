// Trunks, the cactus, planks and the bookshelf: plain cubes with wood sounds.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"
#include "platform/item_behaviour.hpp"

namespace mods::default_nodes {

namespace {

// Registers trunks, cactus, planks and the bookshelf from one table, all with wood sounds.
// wood_nodes copies each WoodRow into a NodeDef, and rows marked as turned also get place_turned
// as their placing handler and a facing in param2. The two planks, like the two trunks, share one
// set of group ratings.
struct WoodRow {
    const char* name;
    const char* description;
    std::vector<platform::TextureSpec> faces;  // empty = the name's own texture
    platform::GroupRatings groups;
    std::optional<bool> ground;
    bool turned;  // placed facing the pointed face, the facing kept in param2
};

// Gives standard_place_rotated the shape that on_place expects and returns its result unchanged.
std::optional<platform::StackValue> place_turned(platform::StackValue stack, platform::ObjectHandle placer,
                                                 const platform::PointedTarget& target) {
    return platform::standard_place_rotated(stack, placer, target);
}

}  // namespace

void wood_nodes() {
    const platform::GroupRatings trunk{{"tree", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}};
    const platform::GroupRatings planks{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}, {"wood", 1}};
    // Faces run top, bottom, sides, so a trunk shows its rings on both ends.
    const WoodRow rows[] = {
        {"tree", "Tree", {"default_tree_top.png", "default_tree_top.png", "default_tree.png"}, trunk, false, true},
        {"jungletree",
         "Jungle Tree",
         {"default_jungletree_top.png", "default_jungletree_top.png", "default_jungletree.png"},
         trunk,
         false,
         true},
        {"cactus",
         "Cactus",
         {"default_cactus_top.png", "default_cactus_top.png", "default_cactus_side.png"},
         {{"snappy", 1}, {"choppy", 3}, {"flammable", 2}},
         true,
         true},
        {"wood", "Wooden Planks", {}, planks, {}, false},
        {"junglewood", "Junglewood Planks", {}, planks, {}, false},
        {"bookshelf",
         "Bookshelf",
         {"default_wood.png", "default_wood.png", "default_bookshelf.png"},
         {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
         false,
         false},
    };
    for (const auto& row : rows) {
        platform::NodeDef def;
        def.description = row.description;
        def.face_textures = row.faces;
        def.groups = row.groups;
        // The trunks and the bookshelf say false, the cactus true, and the planks nothing, so the
        // planks keep the NodeDef default.
        if (row.ground) def.ground_content = *row.ground;
        // The two settings belong together: the handler stores the facing in param2, and "facedir"
        // makes param2 count as a facing.
        if (row.turned) {
            def.param2_mode = "facedir";
            def.on_place = place_turned;
        }
        def.sounds = default_().node_sound_wood_defaults();
        define_base_node(row.name, std::move(def));
    }
}

}  // namespace mods::default_nodes
