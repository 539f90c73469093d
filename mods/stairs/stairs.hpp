#pragma once
// Stairs and slabs: half-height shapes of a material that turn by param2. Stairs face away
// from the placer and hang upside down under a ceiling; slabs lie low or high, and a slab
// placed onto a like slab joins it into the material's full block.
#include <string>
#include <string_view>
#include <vector>

#include "platform/media.hpp"
#include "platform/stack.hpp"

namespace mods {

struct StairsTable {
    // "stairs:stair_<subname>", its legacy upside-down node and its two recipes.
    void register_stair(std::string_view subname, std::string_view recipe_item, platform::GroupRatings groups,
                        std::vector<platform::TextureSpec> images, std::string description,
                        platform::NodeSoundSet sounds) const;
    // "stairs:slab_<subname>", its legacy upside-down node and its recipe. The recipe item is
    // also the full block two slabs join into.
    void register_slab(std::string_view subname, std::string_view recipe_item, platform::GroupRatings groups,
                       std::vector<platform::TextureSpec> images, std::string description,
                       platform::NodeSoundSet sounds) const;
    void register_stair_and_slab(std::string_view subname, std::string_view recipe_item,
                                 const platform::GroupRatings& groups, const std::vector<platform::TextureSpec>& images,
                                 std::string stair_description, std::string slab_description,
                                 const platform::NodeSoundSet& sounds) const;
};

// The active server's stairs table.
StairsTable& stairs();

void load_stairs();

}  // namespace mods
