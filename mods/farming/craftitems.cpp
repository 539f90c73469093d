// Seeds and the harvest's craft items.
#include <string>

#include "mods/farming/farming.hpp"
#include "mods/farming/seeds.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"

namespace mods::farming_parts {

namespace {

// Without an on_use argument the callback stays empty, so the item gets no use handler of its own;
// of the items below only bread passes one.
void craft_item(const char* name, const char* description, const char* image, platform::UseCallback on_use = {}) {
    platform::ItemDef def;
    def.description = description;
    def.inventory_image = image;
    def.on_use = std::move(on_use);
    platform::define_craft_item(name, std::move(def));
}

void seed(const char* name, const char* description, const char* image, std::string plant) {
    platform::ItemDef def;
    def.description = description;
    def.inventory_image = image;
    // The handler runs long after seed() has returned, so it captures its own copy of the plant
    // name.
    def.on_place = [plant](platform::StackValue stack, platform::ObjectHandle placer,
                           const platform::PointedTarget& target) {
        return place_seed(std::move(stack), placer, target, plant);
    };
    platform::define_craft_item(name, std::move(def));
}

}  // namespace

void craftitems() {
    // The last argument is the node that gets planted, the crop's first stage. It must match a
    // name that stage_name builds in crops.cpp, or the seed would plant an undefined node.
    seed("farming:seed_wheat", "Wheat Seed", "farming_wheat_seed.png", "farming:wheat_1");
    seed("farming:seed_cotton", "Cotton Seed", "farming_cotton_seed.png", "farming:cotton_1");
    craft_item("farming:wheat", "Wheat", "farming_wheat.png");
    craft_item("farming:flour", "Flour", "farming_flour.png");
    // Eating bread restores 4 health points.
    craft_item("farming:bread", "Bread", "farming_bread.png", platform::make_eat_handler(4));
    craft_item("farming:string", "String", "farming_string.png");
}

}  // namespace mods::farming_parts
