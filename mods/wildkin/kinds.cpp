// The twelve kinds in their order, each with its spawn rule and the items that belong to it.
#include <string>

#include "mods/wildkin/wildkin.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"

namespace mods::wildkin_files {

// Right-click rules (interactions.cpp).
void sheep_click(platform::EntityInstance& self, platform::ObjectHandle clicker);
void cow_click(platform::EntityInstance& self, platform::ObjectHandle clicker);
std::function<void(platform::EntityInstance&, platform::ObjectHandle)> picked_up_as(std::string item);
platform::UseCallback places_creature(std::string kind);

namespace {

const platform::Box std_box{-0.4, -0.01, -0.4, 0.4, 1, 0.4};
const platform::Box small_box{-0.2, -0.01, -0.2, 0.2, 0.2, 0.2};
const std::vector<std::string> grass{"default:dirt_with_grass"};
const std::vector<std::string> desert{"default:desert_sand"};
const std::vector<std::string> open_ground{"default:dirt_with_grass", "default:dirt", "default:desert_sand"};

CreatureDef animal(int hp, const platform::Box& box, const char* mesh, const char* texture, bool footsteps,
                   double walk) {
    CreatureDef def;
    def.type = "animal";
    def.hp_max = hp;
    def.collisionbox = box;
    def.visual = "mesh";
    def.mesh = mesh;
    def.textures = {texture};
    def.makes_footstep_sound = footsteps;
    def.walk_velocity = walk;
    def.armor = 200;
    def.drawtype = "front";
    return def;
}

CreatureAnimation frames(int stand1, int stand2, int walk1, int walk2) {
    CreatureAnimation a;
    a.speed_normal = 15;
    a.stand = {stand1, stand2};
    a.walk = {walk1, walk2};
    return a;
}

CreatureAnimation fighting_frames(int stand1, int stand2, int walk1, int walk2, int run1, int run2, int punch1,
                                  int punch2) {
    CreatureAnimation a = frames(stand1, stand2, walk1, walk2);
    a.speed_run = 15;
    a.run = platform::FrameRange{run1, run2};
    a.punch = platform::FrameRange{punch1, punch2};
    return a;
}

void grazer(CreatureDef& def) {
    def.view_range = 5;
    def.follow = "farming:wheat";
}

std::vector<CreatureDrop> meat(int min, int max) { return {{"wildkin:meat_raw", 1, min, max}}; }

void harm(CreatureDef& def, int water, int lava, int light) {
    def.water_damage = water;
    def.lava_damage = lava;
    def.light_damage = light;
}

void add(const char* kind, CreatureDef def, std::vector<std::string> grounds, int light_max, int light_min, int chance,
         int crowd) {
    WildkinTable& w = wildkin();
    w.creature_register(kind, std::move(def));
    w.creature_spawn_register(kind, std::move(grounds), light_max, light_min, chance, crowd, 31000);
}

void craft_item(const char* name, const char* description, const char* image, platform::UseCallback on_use = {},
                platform::UseCallback on_place = {}) {
    platform::ItemDef def;
    def.description = description;
    def.inventory_image = image;
    def.on_use = std::move(on_use);
    def.on_place = std::move(on_place);
    platform::define_craft_item(name, std::move(def));
}

void cooking(const char* output, const char* input) {
    platform::CraftRecipe recipe;
    recipe.kind = "cooking";
    recipe.output = output;
    recipe.items = {input};
    recipe.cook_time = 5;
    platform::define_craft_recipe(std::move(recipe));
}

} // namespace

void kinds() {
    {
        CreatureDef def = animal(5, std_box, "mobs_sheep.x", "mobs_sheep.png", true, 1);
        def.drops = meat(2, 3);
        harm(def, 1, 5, 0);
        def.sound_random = "mobs_sheep";
        def.animation = frames(0, 80, 81, 100);
        grazer(def);
        def.on_rightclick = sheep_click;
        add("wildkin:sheep", std::move(def), grass, 20, 8, 9000, 1);
        craft_item("wildkin:meat_raw", "Raw Meat", "mobs_meat_raw.png");
        craft_item("wildkin:meat", "Meat", "mobs_meat.png", platform::make_eat_handler(8));
        cooking("wildkin:meat", "wildkin:meat_raw");
    }
    {
        CreatureDef def = animal(1, small_box, "mobs_rat.x", "mobs_rat.png", false, 1);
        harm(def, 0, 1, 0);
        def.on_rightclick = picked_up_as("wildkin:rat");
        add("wildkin:rat", std::move(def), {"default:dirt_with_grass", "default:stone"}, 20, -1, 7000, 1);
        craft_item("wildkin:rat", "Rat", "mobs_rat_inventory.png", {}, places_creature("wildkin:rat"));
        craft_item("wildkin:rat_cooked", "Cooked Rat", "mobs_cooked_rat.png", platform::make_eat_handler(3));
    }
    {
        CreatureDef def = animal(1, small_box, "mobs_bee.x", "mobs_bee.png", false, 1);
        def.drops = {{"wildkin:med_cooked", 1, 1, 2}};
        harm(def, 0, 1, 0);
        def.animation = frames(0, 30, 35, 65);
        def.on_rightclick = picked_up_as("wildkin:bee");
        add("wildkin:bee", std::move(def), grass, 20, -1, 7000, 1);
        craft_item("wildkin:bee", "bee", "mobs_bee_inventar.png", {}, places_creature("wildkin:bee"));
        craft_item("wildkin:med_cooked", "Cooked med", "mobs_med_inventar.png", platform::make_eat_handler(6));
        cooking("wildkin:med_cooked", "wildkin:bee");
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_deer2.x", "mobs_deer.png", true, 1);
        def.drops = meat(2, 3);
        harm(def, 1, 5, 0);
        def.animation = frames(25, 75, 75, 100);
        grazer(def);
        add("wildkin:deer", std::move(def), grass, 20, 8, 9000, 1);
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_horse.x", "mobs_horse.png", true, 1);
        def.drops = meat(2, 3);
        harm(def, 1, 5, 0);
        def.animation = frames(25, 75, 75, 100);
        grazer(def);
        def.on_rightclick = picked_up_as("wildkin:horseh1");
        add("wildkin:horse", std::move(def), grass, 20, 8, 9000, 1);
        horse_items();
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_wolf.x", "mobs_wolf.png", true, 2);
        def.type = "monster";
        def.run_velocity = 3;
        def.damage = 2;
        def.attack_type = "dogfight";
        def.drops = meat(2, 3);
        harm(def, 1, 5, 2);
        def.animation = fighting_frames(10, 20, 75, 100, 100, 130, 135, 155);
        def.view_range = 7;
        add("wildkin:wolf", std::move(def), open_ground, 10, -1, 11000, 3);
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_pumba.x", "mobs_pumba.png", true, 2);
        def.drops = meat(2, 3);
        harm(def, 1, 5, 0);
        def.animation = frames(25, 55, 70, 100);
        grazer(def);
        add("wildkin:pumba", std::move(def), desert, 20, 8, 9000, 1);
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_horse.x", "mobs_horseara.png", true, 1);
        def.drops = meat(2, 3);
        harm(def, 1, 5, 0);
        def.animation = frames(25, 75, 75, 100);
        grazer(def);
        def.on_rightclick = picked_up_as("wildkin:horsearah1");
        add("wildkin:horse3", std::move(def), desert, 20, 8, 9000, 1);
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_horse.x", "mobs_horsepeg.png", true, 1);
        def.drops = meat(2, 3);
        harm(def, 1, 5, 0);
        def.animation = frames(25, 75, 75, 100);
        grazer(def);
        def.on_rightclick = picked_up_as("wildkin:horsepegh1");
        add("wildkin:horse2", std::move(def), grass, 20, 8, 10000, 1);
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_jeraf.x", "mobs_jeraf.png", true, 2);
        def.drops = meat(2, 3);
        harm(def, 1, 5, 0);
        def.animation = frames(0, 30, 70, 100);
        grazer(def);
        add("wildkin:jeraf", std::move(def), desert, 20, 8, 9000, 1);
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_medved.x", "mobs_medved.png", true, 1);
        def.run_velocity = 2;
        def.damage = 10;
        def.attack_type = "dogfight";
        def.drops = meat(5, 10);
        harm(def, 1, 5, 0);
        def.animation = fighting_frames(0, 30, 35, 65, 105, 135, 70, 100);
        def.view_range = 7;
        add("wildkin:medved", std::move(def), open_ground, 20, 0, 11000, 3);
    }
    {
        CreatureDef def = animal(5, std_box, "mobs_cow.x", "mobs_cow.png", true, 1);
        def.run_velocity = 2;
        def.damage = 10;
        def.drops = meat(5, 10);
        harm(def, 1, 5, 0);
        def.animation = fighting_frames(0, 30, 35, 65, 105, 135, 70, 100);
        grazer(def);
        def.on_rightclick = cow_click;
        add("wildkin:cow", std::move(def), open_ground, 20, 0, 11000, 3);
        craft_item("wildkin:bucket_milk", "Bucket of Milk", "bucket_milk.png",
                   platform::make_eat_handler(8, std::string("bucket:bucket_empty")));
    }
}

} // namespace mods::wildkin_files
