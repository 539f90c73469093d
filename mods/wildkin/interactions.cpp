// What players do with creatures: taming, feeding and shearing sheep, milking cows, picking
// up small creatures and wild horses, placing rats and bees.
#include "mods/default/default.hpp"
#include "mods/wildkin/wildkin.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/sound.hpp"

namespace mods::wildkin_files {

namespace {

// Wheat needed after shearing; the wheat that tames a sheep does not count, so a shorn untamed one
// takes nine.
constexpr int feeds_to_regrow = 8;

void set_look(platform::ObjectHandle object, const char* texture, const char* mesh) {
    platform::EntityPropertiesChange change;
    change.textures = std::vector<platform::TextureSpec>{texture};
    change.mesh = mesh;
    platform::set_object_properties(object, change);
}

// Expects the caller to have checked that wheat is in hand. Creative players keep theirs, and an
// unset setting counts as not creative.
void take_wheat(platform::ObjectHandle clicker) {
    if (platform::read_setting_bool("creative_mode").value_or(false)) return;
    platform::StackValue held = platform::wielded_stack(clicker);
    platform::take_from_stack(held, 1);
    platform::set_wielded_stack(clicker, held);
}

}  // namespace

// Wheat in hand tames or feeds and never shears; anything else shears, tamed or not. A tamed sheep
// with its wool on takes no wheat.
void sheep_click(platform::EntityInstance& self, platform::ObjectHandle clicker) {
    Creature* sheep = creature_of(self);
    if (!sheep || !platform::object_is_player(clicker)) return;
    if (platform::stack_name(platform::wielded_stack(clicker)) == "farming:wheat") {
        if (!sheep->tamed) {
            take_wheat(clicker);
            sheep->tamed = true;
        } else if (sheep->naked) {
            take_wheat(clicker);
            if (++sheep->food >= feeds_to_regrow) {
                sheep->food = 0;
                sheep->naked = false;
                set_look(self.object, "mobs_sheep.png", "mobs_sheep.x");
            }
        }
        return;
    }
    const auto inv = platform::player_inventory(clicker);
    // A shorn sheep gives nothing until it has been fed, and without an inventory for the wool the
    // sheep stays as it is.
    if (!inv || sheep->naked) return;
    sheep->naked = true;
    // If no wool item is defined the sheep is still shorn, only without a yield.
    if (platform::lookup_item_def("wool:white")) {
        const platform::StackValue wool{"wool:white", platform::random_int(1, 3), 0, ""};
        const platform::StackValue left = platform::add_to_list(*inv, "main", wool);
        // Whatever part of the one to three wool does not fit falls at the sheep, so none is lost.
        if (!left.empty()) platform::spawn_dropped_item(platform::object_position(self.object), left);
    }
    set_look(self.object, "mobs_sheep_shaved.png", "mobs_sheep_shaved.x");
}

void cow_click(platform::EntityInstance& self, platform::ObjectHandle clicker) {
    Creature* cow = creature_of(self);
    if (!cow || !platform::object_is_player(clicker)) return;
    if (platform::stack_name(platform::wielded_stack(clicker)) != "bucket:bucket_empty") return;
    // A milked cow only sounds, and the bucket stays empty.
    if (cow->milked) {
        platform::SoundPlayParams sound;
        sound.object = self.object;
        sound.gain = 1.0;
        sound.max_hear_distance = 32;
        sound.loop = false;
        platform::play_sound("cow", sound);
        return;
    }
    const auto inv = platform::player_inventory(clicker);
    if (!inv) return;
    // The empty bucket goes first, which can free the very slot the full one needs.
    platform::take_from_list(*inv, "main", "bucket:bucket_empty");
    give_or_drop(clicker, "wildkin:bucket_milk", platform::object_position(self.object));
    // Each milking has an even chance of being the cow's last while this flag stands.
    if (platform::random_int(1, 2) == 2) cow->milked = true;
}

// Builds a right-click handler with its own copy of the item name. The player and inventory are
// checked before anything changes, so the creature is not removed when nobody can receive it, and
// its position is read while it still exists.
std::function<void(platform::EntityInstance&, platform::ObjectHandle)> picked_up_as(std::string item) {
    return [item](platform::EntityInstance& self, platform::ObjectHandle clicker) {
        if (!platform::object_is_player(clicker) || !platform::player_inventory(clicker)) return;
        give_or_drop(clicker, item, platform::object_position(self.object));
        platform::remove_object(self.object);
    };
}

// The counterpart of picked_up_as: a use on a node spawns the kind in the cell at the pointed face
// and returns the stack one smaller. Any other target returns the stack unchanged.
platform::UseCallback places_creature(std::string kind) {
    return [kind](platform::StackValue stack, platform::ObjectHandle,
                  const platform::PointedTarget& pointed) -> std::optional<platform::StackValue> {
        if (pointed.kind != platform::PointedTarget::Kind::node) return stack;
        platform::spawn_entity(pointed.above, kind);
        platform::take_from_stack(stack, 1);
        return stack;
    };
}

void beehive() {
    platform::NodeDef def;
    def.description = "Uley";
    def.inventory_image = "uley.png";
    def.draw_kind = "plantlike";
    def.visual_scale = 1.0;
    def.face_textures = {"uley.png"};
    def.param1_mode = "light";
    def.passes_sunlight = true;
    def.walkable = false;
    def.groups = {{"fleshy", 3}, {"dig_immediate", 3}};
    def.sounds = default_().node_sound_defaults();
    def.on_use = platform::make_eat_handler(4);
    def.on_placed = [](const platform::Position& pos, platform::ObjectHandle placer, const platform::StackValue&,
                       const platform::PointedTarget&) {
        // Only a player's placing brings a bee; a hive set by anything else starts without one.
        if (platform::object_is_player(placer)) platform::spawn_entity(pos, "wildkin:bee");
        return false;
    };
    platform::define_node("wildkin:uley", std::move(def));
    platform::CraftRecipe recipe;
    recipe.output = "wildkin:uley";
    // Takes three bees in one row, the items that right-clicking live bees gives.
    recipe.recipe = {{"wildkin:bee", "wildkin:bee", "wildkin:bee"}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods::wildkin_files
