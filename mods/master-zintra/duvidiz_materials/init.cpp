// Glue, fiber and silicon: the ingredients of wires and devices.
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Registers three plain craft items from one table and the recipes that make them, with glue as
// the step between sapling and fiber.
void load_duvidiz_materials() {
    const struct {
        const char* name;
        const char* description;
        const char* image;
    } items[] = {{"duvidiz_materials:glue", "Glue", "ruvik_glue.png"},
                 {"duvidiz_materials:fiber", "Fiber", "ruvik_fiber.png"},
                 {"duvidiz_materials:silicon", "Silicon", "ruvik_silicon.png"}};
    for (const auto& item : items) {
        platform::ItemDef def;
        def.description = item.description;
        def.inventory_image = item.image;
        platform::define_craft_item(item.name, std::move(def));
    }
    // One sapling cooks to 2 glue and each glue to 6 fiber, so a sapling yields 12 fiber. Changing
    // either count changes the cost of whatever is crafted from fiber.
    mods::recipes::cooking("duvidiz_materials:glue 2", "default:sapling", 2);
    mods::recipes::cooking("duvidiz_materials:fiber 6", "duvidiz_materials:glue", 4);
    mods::recipes::shaped("duvidiz_materials:silicon 4",
                          {{"default:sand", "default:sand"}, {"default:sand", "default:steel_ingot"}});
}

}  // namespace mods
