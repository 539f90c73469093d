/*
 * Defines the empty bucket, its recipe, the water and lava buckets and the lava bucket's use as
 * fuel. The liquids table links both directions: register_liquid fills it and defines the full
 * bucket, whose placing calls pour, while using the empty bucket calls take, which looks up the
 * pointed node there.
 */
#include <string>
#include <utility>

#include "mods/bucket/bucket.hpp"
#include "mods/bucket/bucket_use.hpp"
#include "platform/content_registry.hpp"
#include "platform/module.hpp"

namespace mods {

BucketTable& bucket() { return platform::module_state<BucketTable>(); }

void BucketTable::register_liquid(const std::string& source, const std::string& flowing,
                                  const std::optional<std::string>& itemname,
                                  const platform::TextureSpec& inventory_image, const std::string& name) {
    const LiquidRecord record{source, flowing, itemname};
    // The same record is stored under both names, so a lookup by either node finds the whole
    // liquid. Registering a name again replaces its record.
    liquids[source] = record;
    liquids[flowing] = record;
    // Such a liquid is known to the table but has no bucket, and take refuses it.
    if (!itemname) return;
    platform::ItemDef def;
    def.description = name;
    def.inventory_image = inventory_image;
    // Using or pouring replaces the whole held stack with one other bucket, so a larger stack
    // would lose the rest.
    def.max_stack = 1;
    def.points_at_liquids = true;
    def.groups = {{"not_in_creative_inventory", 1}};
    // The handler holds its own copy of the record and does not depend on later changes to the
    // table.
    def.on_place = [record](platform::StackValue stack, platform::ObjectHandle user,
                            const platform::PointedTarget& target) {
        return bucket_parts::pour(record, std::move(stack), user, target);
    };
    platform::define_craft_item(*itemname, std::move(def));
}

void load_bucket() {
    bucket();
    platform::define_alias("bucket", "bucket:bucket_empty");
    platform::define_alias("bucket_water", "bucket:bucket_water");
    platform::define_alias("bucket_lava", "bucket:bucket_lava");

    platform::CraftRecipe recipe;
    recipe.output = "bucket:bucket_empty 1";
    recipe.recipe = {{"default:steel_ingot", "", "default:steel_ingot"}, {"", "default:steel_ingot", ""}};
    platform::define_craft_recipe(std::move(recipe));

    platform::ItemDef empty;
    empty.description = "Empty Bucket";
    empty.inventory_image = "bucket.png";
    empty.max_stack = 1;
    // Without this, pointing would pass through the liquid and take would never get it as its
    // target.
    empty.points_at_liquids = true;
    empty.on_use = bucket_parts::take;
    platform::define_craft_item("bucket:bucket_empty", std::move(empty));

    bucket().register_liquid("default:water_source", "default:water_flowing", "bucket:bucket_water", "bucket_water.png",
                             "Water Bucket");
    bucket().register_liquid("default:lava_source", "default:lava_flowing", "bucket:bucket_lava", "bucket_lava.png",
                             "Lava Bucket");

    platform::CraftRecipe fuel;
    fuel.kind = "fuel";
    fuel.items = {"bucket:bucket_lava"};
    fuel.burn_time = 60;
    // Burning the lava gives the empty bucket back; the campfire leaves it in its fuel slot.
    fuel.replacements = {{"bucket:bucket_lava", "bucket:bucket_empty"}};
    platform::define_craft_recipe(std::move(fuel));
}

}  // namespace mods
