// The base materials that get a stair and a slab.
#include "mods/default/default.hpp"
#include "mods/stairs/materials.hpp"
#include "mods/stairs/stairs.hpp"

namespace mods::stairs_parts {

// The second argument of each call does double duty: it is the ingredient of the stair and slab
// recipes and also the full block that two like slabs join into, so it has to name a placeable
// node and not just a craft item.
void register_base_materials() {
    const StairsTable& table = stairs();
    const DefaultTable& base = default_();
    // One set of ratings serves both wooden materials, because every registration copies it into
    // its own node definition.
    const platform::GroupRatings wood_groups = {
        {"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
    const platform::GroupRatings stone_groups = {{"cracky", 3}};
    const platform::NodeSoundSet wood = base.node_sound_wood_defaults();
    const platform::NodeSoundSet stone = base.node_sound_stone_defaults();

    table.register_stair_and_slab("wood", "default:wood", wood_groups, {"default_wood.png"}, "Wooden Stair",
                                  "Wooden Slab", wood);
    table.register_stair_and_slab("stone", "default:stone", stone_groups, {"default_stone.png"}, "Stone Stair",
                                  "Stone Slab", stone);
    table.register_stair_and_slab("cobble", "default:cobble", stone_groups, {"default_cobble.png"}, "Cobble Stair",
                                  "Cobble Slab", stone);
    table.register_stair_and_slab("brick", "default:brick", stone_groups, {"default_brick.png"}, "Brick Stair",
                                  "Brick Slab", stone);
    // Sandstone passes its own ratings, crumbly 2 beside cracky 2, where the other materials with
    // stone sounds share cracky 3.
    table.register_stair_and_slab("sandstone", "default:sandstone", {{"crumbly", 2}, {"cracky", 2}},
                                  {"default_sandstone.png"}, "Sandstone Stair", "Sandstone Slab", stone);
    table.register_stair_and_slab("junglewood", "default:junglewood", wood_groups, {"default_junglewood.png"},
                                  "Junglewood Stair", "Junglewood Slab", wood);
    table.register_stair_and_slab("stonebrick", "default:stonebrick", stone_groups, {"default_stone_brick.png"},
                                  "Stone Brick Stair", "Stone Brick Slab", stone);
}

}  // namespace mods::stairs_parts
