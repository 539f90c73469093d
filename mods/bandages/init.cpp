#include "mods/bandages/bandages.hpp"

#include <string>

#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"

namespace mods {

namespace {

struct Bandage {
    const char* item;
    const char* description;
    const char* image;
    int heals;
    const char* middle;  // the middle of the recipe's middle row
};

constexpr Bandage bandages[] = {
    {"bandages:bandage_1", "Simple bandage", "bandage_1.png", 1, "default:paper"},
    {"bandages:bandage_2", "Bandage", "bandage_2.png", 3, "wool:white"},
    {"bandages:bandage_3", "Advanced bandage", "bandage_3.png", 5, "wool:green"},
};

platform::UseCallback bandage_use(int heals, bool logs) {
    return [heals, logs](platform::StackValue held, platform::ObjectHandle,
                         const platform::PointedTarget& pointed) -> std::optional<platform::StackValue> {
        if (pointed.kind != platform::PointedTarget::Kind::object) {
            if (logs) platform::write_log("error", "not object!");
            return std::nullopt;
        }
        if (!platform::object_is_player(pointed.object)) {
            if (logs) platform::write_log("error", "not player!");
            return std::nullopt;
        }
        const int hp = platform::object_hp(pointed.object);
        if (hp <= 0 || hp + heals >= 20) return std::nullopt;
        platform::set_object_hp(pointed.object, hp + heals);
        platform::take_from_stack(held, 1);
        return held;
    };
}

}  // namespace

void load_bandages() {
    for (const Bandage& b : bandages) {
        platform::ItemDef def;
        def.description = b.description;
        def.inventory_image = b.image;
        def.on_use = bandage_use(b.heals, std::string(b.item) == "bandages:bandage_1");
        platform::define_craft_item(b.item, std::move(def));
        platform::CraftRecipe recipe;
        recipe.output = b.item;
        recipe.recipe = {{"", "", ""}, {"default:paper", b.middle, "default:paper"}, {"", "", ""}};
        platform::define_craft_recipe(std::move(recipe));
    }
}

}  // namespace mods
