// The twelve kinds in their order, each with its spawn rule and the items that belong to it.
#include <optional>
#include <string>

#include "mods/common/recipes.hpp"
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
// These lists are copied into the Spawning constants further down. Constants in one file are
// initialised from top to bottom, so the lists must stay above them.
const std::vector<std::string> grass{"default:dirt_with_grass"};
const std::vector<std::string> desert{"default:desert_sand"};
const std::vector<std::string> open_ground{"default:dirt_with_grass", "default:dirt", "default:desert_sand"};

// How a kind looks and walks.
struct Body {
    int hp;
    platform::Box box;
    const char* mesh;
    const char* texture;
    bool footsteps;
    double walk;
};

// Fills in what the kinds have in common. Drops, harm, animation, running, attack and clicks are
// left for the caller, who may also overwrite a value set here, as wolf() does with the type.
CreatureDef animal(const Body& body) {
    CreatureDef def;
    def.type = "animal";
    def.hp_max = body.hp;
    def.collisionbox = body.box;
    def.visual = "mesh";
    def.mesh = body.mesh;
    def.textures = {body.texture};
    def.makes_footstep_sound = body.footsteps;
    def.walk_velocity = body.walk;
    def.armor = 200;
    def.drawtype = "front";
    return def;
}

// The frames of each animation in the mesh.
struct Frames {
    platform::FrameRange stand, walk;
    // The empty defaults let a peaceful kind leave both out of its initialiser; animation() then
    // leaves the running speed unset too.
    std::optional<platform::FrameRange> run{}, punch{};  // kinds that fight
};

CreatureAnimation animation(const Frames& f) {
    CreatureAnimation a;
    a.speed_normal = 15;
    a.stand = f.stand;
    a.walk = f.walk;
    // Either range is enough to set the running speed; a range that was not given stays empty.
    if (f.run || f.punch) {
        a.speed_run = 15;
        a.run = f.run;
        a.punch = f.punch;
    }
    return a;
}

// Sets both the sight range and the food that is followed, so a kind wanting another range must
// set it after this call.
void grazer(CreatureDef& def) {
    def.view_range = 5;
    def.follow = "farming:wheat";
}

// The chance of 1 in 1 makes the drop certain; only the amount varies between min and max.
std::vector<CreatureDrop> meat(int min, int max) { return {{"wildkin:meat_raw", 1, min, max}}; }

// Damage per second in water, in lava and in light.
struct Harm {
    int water, lava, light;
};

void harm(CreatureDef& def, const Harm& h) {
    def.water_damage = h.water;
    def.lava_damage = h.lava;
    def.light_damage = h.light;
}

// Where and how often a kind appears.
struct Spawning {
    std::vector<std::string> grounds;
    // The maximum comes first, matching the order of creature_spawn_register's arguments. Both are
    // ints, so swapping them would still compile.
    int light_max, light_min;
    int chance;  // 1 in `chance` per node and pass
    int crowd;   // at most this many in the area
};

constexpr int spawn_height_max = 31000;

// Registers the creature and its spawn rule under the same name. The rule is taken by value, so
// moving its list out leaves shared constants such as `grass_by_day` intact for the next kind.
void add(const char* kind, CreatureDef def, Spawning spawning) {
    WildkinTable& w = wildkin();
    w.creature_register(kind, std::move(def));
    w.creature_spawn_register(kind, std::move(spawning.grounds), spawning.light_max, spawning.light_min,
                              spawning.chance, spawning.crowd, spawn_height_max);
}

// Both callbacks may be left empty. An item that is only placed passes {} for on_use to reach
// on_place.
void craft_item(const char* name, const char* description, const char* image, platform::UseCallback on_use = {},
                platform::UseCallback on_place = {}) {
    platform::ItemDef def;
    def.description = description;
    def.inventory_image = image;
    def.on_use = std::move(on_use);
    def.on_place = std::move(on_place);
    platform::define_craft_item(name, std::move(def));
}

constexpr double cook_seconds = 5;

// The result comes first and the ingredient second; two strings in the wrong order would still
// compile.
void cooking(const char* output, const char* input) { recipes::cooking(output, input, cook_seconds); }

// The kinds that graze and run from nothing share their drops, harm and grazing.
CreatureDef grazing_animal(const Body& body, const Frames& frames) {
    CreatureDef def = animal(body);
    def.drops = meat(2, 3);
    harm(def, {.water = 1, .lava = 5, .light = 0});
    def.animation = animation(frames);
    grazer(def);
    return def;
}

// By contrast with the open-ground rule, the minimum light of 8 keeps these kinds off dark ground,
// and a crowd of 1 keeps them single.
const Spawning grass_by_day{.grounds = grass, .light_max = 20, .light_min = 8, .chance = 9000, .crowd = 1};
const Spawning desert_by_day{.grounds = desert, .light_max = 20, .light_min = 8, .chance = 9000, .crowd = 1};

void sheep() {
    CreatureDef def = animal(
        {.hp = 5, .box = std_box, .mesh = "mobs_sheep.x", .texture = "mobs_sheep.png", .footsteps = true, .walk = 1});
    def.drops = meat(2, 3);
    harm(def, {.water = 1, .lava = 5, .light = 0});
    def.sound_random = "mobs_sheep";
    def.animation = animation({.stand = {0, 80}, .walk = {81, 100}});
    grazer(def);
    def.on_rightclick = sheep_click;
    add("wildkin:sheep", std::move(def), grass_by_day);
    // Raw meat is defined here for all the kinds that drop it, so the other meat() drops depend on
    // this call too.
    craft_item("wildkin:meat_raw", "Raw Meat", "mobs_meat_raw.png");
    craft_item("wildkin:meat", "Meat", "mobs_meat.png", platform::make_eat_handler(8));
    cooking("wildkin:meat", "wildkin:meat_raw");
}

void rat() {
    CreatureDef def = animal(
        {.hp = 1, .box = small_box, .mesh = "mobs_rat.x", .texture = "mobs_rat.png", .footsteps = false, .walk = 1});
    harm(def, {.water = 0, .lava = 1, .light = 0});
    // The item has the same name as the creature, so picking a rat up and placing it again lead
    // back to the same kind.
    def.on_rightclick = picked_up_as("wildkin:rat");
    add("wildkin:rat", std::move(def),
        {.grounds = {"default:dirt_with_grass", "default:stone"},
         .light_max = 20,
         .light_min = -1,
         .chance = 7000,
         .crowd = 1});
    craft_item("wildkin:rat", "Rat", "mobs_rat_inventory.png", {}, places_creature("wildkin:rat"));
    craft_item("wildkin:rat_cooked", "Cooked Rat", "mobs_cooked_rat.png", platform::make_eat_handler(3));
}

void bee() {
    CreatureDef def = animal(
        {.hp = 1, .box = small_box, .mesh = "mobs_bee.x", .texture = "mobs_bee.png", .footsteps = false, .walk = 1});
    // A bee that dies yields one or two of what cooking a caught bee gives, so the item defined
    // below serves both ways.
    def.drops = {{"wildkin:med_cooked", 1, 1, 2}};
    harm(def, {.water = 0, .lava = 1, .light = 0});
    def.animation = animation({.stand = {0, 30}, .walk = {35, 65}});
    def.on_rightclick = picked_up_as("wildkin:bee");
    add("wildkin:bee", std::move(def),
        {.grounds = grass, .light_max = 20, .light_min = -1, .chance = 7000, .crowd = 1});
    craft_item("wildkin:bee", "bee", "mobs_bee_inventar.png", {}, places_creature("wildkin:bee"));
    craft_item("wildkin:med_cooked", "Cooked med", "mobs_med_inventar.png", platform::make_eat_handler(6));
    cooking("wildkin:med_cooked", "wildkin:bee");
}

// Shared by the deer and the three wild horses, so a change here has to suit both meshes.
const Frames horse_frames{.stand = {25, 75}, .walk = {75, 100}};

void deer() {
    add("wildkin:deer",
        grazing_animal(
            {.hp = 5, .box = std_box, .mesh = "mobs_deer2.x", .texture = "mobs_deer.png", .footsteps = true, .walk = 1},
            horse_frames),
        grass_by_day);
}

// A horse kind is picked up as the item `ridden` it is ridden as.
void horse(const char* kind, const char* texture, const char* ridden, const Spawning& spawning) {
    CreatureDef def = grazing_animal(
        {.hp = 5, .box = std_box, .mesh = "mobs_horse.x", .texture = texture, .footsteps = true, .walk = 1},
        horse_frames);
    def.on_rightclick = picked_up_as(ridden);
    add(kind, std::move(def), spawning);
}

void wolf() {
    CreatureDef def = animal(
        {.hp = 5, .box = std_box, .mesh = "mobs_wolf.x", .texture = "mobs_wolf.png", .footsteps = true, .walk = 2});
    // Replaces the "animal" that animal() set. The kind is also the one here that light harms, and
    // its maximum spawn light of 10 is half that of the others.
    def.type = "monster";
    def.run_velocity = 3;
    def.damage = 2;
    def.attack_type = "dogfight";
    def.drops = meat(2, 3);
    harm(def, {.water = 1, .lava = 5, .light = 2});
    def.animation = animation({.stand = {10, 20}, .walk = {75, 100}, .run = {{100, 130}}, .punch = {{135, 155}}});
    def.view_range = 7;
    add("wildkin:wolf", std::move(def),
        {.grounds = open_ground, .light_max = 10, .light_min = -1, .chance = 11000, .crowd = 3});
}

void pumba() {
    add("wildkin:pumba",
        grazing_animal({.hp = 5,
                        .box = std_box,
                        .mesh = "mobs_pumba.x",
                        .texture = "mobs_pumba.png",
                        .footsteps = true,
                        .walk = 2},
                       {.stand = {25, 55}, .walk = {70, 100}}),
        desert_by_day);
}

void jeraf() {
    add("wildkin:jeraf",
        grazing_animal({.hp = 5,
                        .box = std_box,
                        .mesh = "mobs_jeraf.x",
                        .texture = "mobs_jeraf.png",
                        .footsteps = true,
                        .walk = 2},
                       {.stand = {0, 30}, .walk = {70, 100}}),
        desert_by_day);
}

// Used by both medved and cow; the doubled braces fill the optional run and punch ranges.
const Frames bear_frames{.stand = {0, 30}, .walk = {35, 65}, .run = {{105, 135}}, .punch = {{70, 100}}};
const Spawning open_ground_crowds{.grounds = open_ground, .light_max = 20, .light_min = 0, .chance = 11000, .crowd = 3};

void medved() {
    CreatureDef def = animal(
        {.hp = 5, .box = std_box, .mesh = "mobs_medved.x", .texture = "mobs_medved.png", .footsteps = true, .walk = 1});
    def.run_velocity = 2;
    // Five times the wolf's damage, with a slower run of 2 against 3.
    def.damage = 10;
    def.attack_type = "dogfight";
    def.drops = meat(5, 10);
    harm(def, {.water = 1, .lava = 5, .light = 0});
    def.animation = animation(bear_frames);
    def.view_range = 7;
    add("wildkin:medved", std::move(def), open_ground_crowds);
}

void cow() {
    CreatureDef def = animal(
        {.hp = 5, .box = std_box, .mesh = "mobs_cow.x", .texture = "mobs_cow.png", .footsteps = true, .walk = 1});
    def.run_velocity = 2;
    def.damage = 10;
    def.drops = meat(5, 10);
    harm(def, {.water = 1, .lava = 5, .light = 0});
    def.animation = animation(bear_frames);
    // Gives the cow its sight range of 5 and its taste for wheat, which medved, built on the same
    // frames and spawn rule, does not have.
    grazer(def);
    def.on_rightclick = cow_click;
    add("wildkin:cow", std::move(def), open_ground_crowds);
    // The eat handler is also given the empty bucket, the item cow_click asks for, so the bucket
    // can be filled again.
    craft_item("wildkin:bucket_milk", "Bucket of Milk", "bucket_milk.png",
               platform::make_eat_handler(8, std::string("bucket:bucket_empty")));
}

}  // namespace

// Needs horse_tables() to have run, because horse_items() looks its entity types up there. It also
// defines the items that the wild horses are picked up as; those names are only used at a click,
// so the two later horses may follow it.
void kinds() {
    sheep();
    rat();
    bee();
    deer();
    horse("wildkin:horse", "mobs_horse.png", "wildkin:horseh1", grass_by_day);
    horse_items();
    wolf();
    pumba();
    // This one becomes the black horse, whose push is 3 where the other two have 2.
    horse("wildkin:horse3", "mobs_horseara.png", "wildkin:horsearah1", desert_by_day);
    // Has its own rule because its chance is 1 in 10000, a little rarer than the 1 in 9000 of
    // `grass_by_day`.
    horse("wildkin:horse2", "mobs_horsepeg.png", "wildkin:horsepegh1",
          {.grounds = grass, .light_max = 20, .light_min = 8, .chance = 10000, .crowd = 1});
    jeraf();
    medved();
    cow();
}

}  // namespace mods::wildkin_files
