#pragma once
// Buckets: an empty bucket takes up a liquid node, a full one pours it out again. Every take
// and pour asks the protection test first.
#include <map>
#include <optional>
#include <string>

#include "platform/media.hpp"

namespace mods {

inline constexpr int LIQUID_MAX = 8;

struct LiquidRecord {
    std::string source;
    std::string flowing;
    std::optional<std::string> itemname;  // nothing = the liquid cannot be taken
};

struct BucketTable {
    // Node name (source or flowing) to its liquid.
    std::map<std::string, LiquidRecord> liquids;

    // Enters the liquid under both its names and, given an item name, defines that full bucket.
    void register_liquid(const std::string& source, const std::string& flowing,
                         const std::optional<std::string>& itemname, const platform::TextureSpec& inventory_image,
                         const std::string& name);
};

BucketTable& bucket();

void load_bucket();

}  // namespace mods
