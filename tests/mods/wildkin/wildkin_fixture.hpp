/*
 * Starts a test server, lays a flat field, joins one player and offers helpers to act on creatures
 * and read the results. The constructor's order matters: the area is emerged before nodes are
 * written into it, and the player joins before her handle and inventory are looked up. Helpers act
 * either as the player or straight through the platform functions, both on the same server, which
 * run() moves on in steps of 0.1 s.
 */
#pragma once
// The base, bucket and creatures modules with stand-ins for wheat and wool; "ann" stands on a
// dirt field at y 200, feet at 200.5.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/bucket/bucket.hpp"
#include "mods/default/default.hpp"
#include "mods/wildkin/wildkin.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace wildkin_test {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Bare definitions are enough here: the two names exist as items without loading the modules they
// belong to.
inline void load_stand_ins() {
    platform::define_craft_item("farming:wheat", {});
    platform::define_craft_item("wool:white", {});
}

inline std::vector<engine::ModuleEntry> wildkin_modules() {
    return {{"default", {}, mods::load_default},
            {"bucket", {}, mods::load_bucket},
            {"stand_ins", {}, load_stand_ins},
            {"wildkin", {}, mods::load_wildkin}};
}

class WildkinFixture : public ::testing::Test {
protected:
    explicit WildkinFixture(Settings settings = {})
        : t_(wildkin_modules(), frostvale_test::fresh_world_dir(), std::move(settings)) {
        // The emerged box reaches beyond the field, which covers 17 by 17 nodes from -8 to 8.
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        for (int x = -8; x <= 8; ++x)
            for (int z = -8; z <= 8; ++z) platform::write_node({double(x), 200, double(z)}, {"default:dirt"});
        EXPECT_TRUE(engine::actions::join(t_.server(), "ann").ok);
        EXPECT_TRUE(engine::actions::move_to(t_.server(), "ann", {-6, 200.5, -6}).ok);
        ann = platform::find_player("ann");
        inv = *platform::player_inventory(ann);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole step, so run(0.3) makes 3 steps and anything
        // under 0.05 makes none.
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) t_.server().step(0.1);
    }
    // The default height is 0.1 above the field's surface. A failed spawn is recorded, but the
    // empty handle is still returned.
    platform::ObjectHandle spawn(const char* kind, const platform::Position& at = {0, 200.6, 0}) {
        const platform::ObjectHandle object = platform::spawn_entity(at, kind);
        EXPECT_TRUE(object) << kind;
        return object;
    }
    // Only for a live creature: both lookups are dereferenced without a check.
    mods::Creature& creature(platform::ObjectHandle object) {
        return *mods::wildkin_files::creature_of(*platform::entity_record(object));
    }
    // Players act on objects only within reach: the player steps up beside the object first.
    void step_up_to(const char* name, platform::ObjectHandle object) {
        const platform::Position at = platform::object_position(object);
        // The height is fixed to the field's surface, whatever the object's own height. An object
        // at x 3, z 3 puts the player at x 2, z 2, about 1.4 nodes away.
        EXPECT_TRUE(engine::actions::move_to(t_.server(), name, {at.x - 1, 200.5, at.z - 1}).ok);
    }
    void click(platform::ObjectHandle object) {
        step_up_to("ann", object);
        ASSERT_TRUE(engine::actions::click(t_.server(), "ann", object.id).ok);
    }
    void wield(const std::string& itemstring) { platform::set_wielded_stack(ann, platform::make_stack(itemstring)); }
    // Joins the first texture and the mesh so that one comparison covers both; at(0) throws if
    // there is no texture.
    std::string look(platform::ObjectHandle object) {
        const auto* e = t_.server().objects().entity(object);
        return e->properties.textures.at(0).name + " " + e->properties.mesh;
    }
    int count(const std::string& item) {
        int n = 0;
        for (const auto& s : platform::get_list_stacks(inv, "main"))
            if (s.name == item) n += s.count;
        return n;
    }
    std::vector<platform::StackValue> lying_near(const platform::Position& at, double radius) {
        std::vector<platform::StackValue> found;
        // Dropped items are told apart by the type of their own state, so creatures and players in
        // range are passed over.
        for (auto object : platform::objects_in_radius(at, radius))
            if (auto* record = platform::entity_record(object))
                if (auto* item = std::any_cast<platform::DroppedItem>(&record->own))
                    found.push_back(platform::make_stack(item->carried_item));
        return found;
    }
    void fill_main() {
        for (int slot = 1; slot <= 32; ++slot) platform::set_slot(inv, "main", slot, "default:dirt 99");
    }

    // Declared before the handles, so the server is built first and destroyed last.
    frostvale_test::TestServer t_;
    platform::ObjectHandle ann;
    platform::Inventory inv;
};

}  // namespace wildkin_test
