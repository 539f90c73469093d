#pragma once
// Stand-in for the saw-cutting package: shaped variants (stair, slab, panel, micro) of a
// material, each carrying the fields it is handed, cut from the material with its saw.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/definition_kinds.hpp"
#include "platform/geometry.hpp"
#include "platform/media.hpp"
#include "platform/stack.hpp"

namespace outside::kerfwell {

// The fields a material's variants are to have; those left out keep the package's own.
struct VariantFields {
    std::optional<std::string> description;
    std::optional<std::vector<platform::TextureSpec>> face_textures;
    std::optional<platform::Param2Mode> param2_mode;
    std::optional<platform::GroupRatings> groups;
    std::optional<platform::NodeSoundSet> sounds;
    std::optional<bool> texture_alpha;
    std::optional<bool> passes_sunlight;
    std::function<void(const platform::Position&)> on_created;
};

struct RegisterCall {
    std::string modname, subname, recipe_item;
    VariantFields fields;
};

// The package's API table.
struct TierloftTable {
    // Registers "<modname>:<shape>_<subname>" for each shape, and the saw recipes that cut it
    // from `recipe_item`.
    void register_all(const std::string& modname, const std::string& subname, const std::string& recipe_item,
                      const VariantFields& fields);
    std::vector<RegisterCall> calls;  // every call, in order
};

inline constexpr const char* shapes[] = {"stair", "slab", "panel", "micro"};

TierloftTable& tierloft();

// The package's entry: defines the saw.
void load_kerfwell();

}  // namespace outside::kerfwell
