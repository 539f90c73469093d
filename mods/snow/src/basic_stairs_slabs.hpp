#pragma once
// The winter package's own stairs and slabs: "snow:stair_<subname>" and "snow:slab_<subname>",
// with the snow sounds and the frost of the ground below.
#include <string>
#include <string_view>
#include <vector>

#include "platform/media.hpp"
#include "platform/stack.hpp"

namespace mods {

struct SnowStairsTable {
    // The stair and its two recipes of six.
    void register_stair(std::string_view subname, std::string_view recipe_item, platform::GroupRatings groups,
                        std::vector<platform::TextureSpec> images, std::string description) const;
    // The slab and its recipe; two like slabs join into the recipe item.
    void register_slab(std::string_view subname, std::string_view recipe_item, platform::GroupRatings groups,
                       std::vector<platform::TextureSpec> images, std::string description) const;
    void register_stair_and_slab(std::string_view subname, std::string_view recipe_item,
                                 const platform::GroupRatings& groups, const std::vector<platform::TextureSpec>& images,
                                 std::string stair_description, std::string slab_description) const;
};

// The active server's winter stairs table.
SnowStairsTable& snow_stairs();

}  // namespace mods
