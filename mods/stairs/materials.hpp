#pragma once
// The stairs module's own materials.

namespace mods::stairs_parts {

// The seven base materials, stair before slab for each.
void register_base_materials();

}  // namespace mods::stairs_parts
