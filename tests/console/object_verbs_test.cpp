// Entities made from the console and objects named by id, player or nearest type.
#include "tests/console/console_fixture.hpp"

#include <algorithm>

#include "platform/inventory.hpp"
#include "platform/objects.hpp"

namespace {

class ObjectVerbs : public console_test::ConsoleFixture {
protected:
    // Runs after the base constructor, so the server is active and ann is online when the types
    // are defined. A right click sets 7 hit points and the wand sets 3, which lets a test tell
    // from the number alone which handler reached which object.
    ObjectVerbs() {
        platform::EntityType pet;
        pet.on_right_click = [](platform::EntityInstance& self, platform::ObjectHandle) {
            platform::set_object_hp(self.object, 7);
        };
        platform::define_entity_type("t:pet", pet);
        platform::ItemDef wand;
        wand.on_use = [](platform::StackValue held, platform::ObjectHandle,
                         const platform::PointedTarget& pointed) -> std::optional<platform::StackValue> {
            // The wand is used on nodes or nothing too, so the object is touched only when one is
            // pointed at. Returning the held stack leaves it unchanged.
            if (pointed.kind == platform::PointedTarget::Kind::object) platform::set_object_hp(pointed.object, 3);
            return held;
        };
        platform::define_craft_item("t:wand", wand);
    }
};

TEST_F(ObjectVerbs, SpawnMakesAnEntityAndNamesItsId) {
    const auto lines = run("spawn 2 1.5 0 t:pet");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ok: spawned t:pet as object ", 0), 0u) << lines[0];
    // The id is whatever follows the last blank of the answer.
    const auto id = static_cast<std::uint32_t>(std::stoul(lines[0].substr(lines[0].rfind(' ') + 1)));
    EXPECT_EQ(platform::object_position({id}), (platform::Position{2, 1.5, 0}));
    // In order: an unknown type, the built-in item entity, a missing coordinate, and a place far
    // from the area the fixture loaded.
    for (const char* bad :
         {"spawn 2 1 0 t:nothing", "spawn 2 1 0 __builtin:item", "spawn 2 1 t:pet", "spawn 9000 1 0 t:pet"})
        EXPECT_EQ(run(bad).at(0).rfind("error: ", 0), 0u) << bad;
}

TEST_F(ObjectVerbs, ObjectsAreNamedByIdPlayerOrNearestType) {
    // Both pets are within the 32 nodes searched, at x 10 and x 2 from ann at x 0. The farther one
    // is made first, so taking the first match instead of the nearest would fail.
    const auto far = platform::spawn_entity({10, 1, 0}, "t:pet");
    const auto near = platform::spawn_entity({2, 1, 0}, "t:pet");
    EXPECT_EQ(run("ann click nearest:t:pet").at(0).rfind("ok: ", 0), 0u);
    EXPECT_EQ(platform::object_hp(near), 7);
    EXPECT_NE(platform::object_hp(far), 7);
    EXPECT_EQ(run("ann click nearest:t:none").at(0), "error: no t:none is within 32 nodes of ann");

    ASSERT_TRUE(engine::actions::join(server(), "bob").ok);
    // "use" acts through the wielded stack, so the wand has to be in ann's hand before the lines
    // below.
    platform::set_wielded_stack(platform::find_player("ann"), platform::make_stack("t:wand"));
    EXPECT_EQ(run("ann use bob").at(0).rfind("ok: ann used t:wand on object ", 0), 0u);
    EXPECT_EQ(platform::object_hp(platform::find_player("bob")), 3);
    EXPECT_EQ(run("ann use " + std::to_string(near.id)).at(0).rfind("ok: ", 0), 0u);
    EXPECT_EQ(platform::object_hp(near), 3);
    EXPECT_EQ(run("ann use ann").at(0), "error: a player cannot point at themselves");
    EXPECT_EQ(run("ann use carl").at(0), "error: no player named carl is online");
}

// Objects are acted on only within the wielded item's reach, as nodes are.
TEST_F(ObjectVerbs, ObjectsBeyondReachAreRefused) {
    // Far beyond reach, but named by its id, so the line finds the object and is refused for its
    // distance alone.
    const auto far = platform::spawn_entity({1200, 1, 0}, "t:pet");
    const auto edge = platform::spawn_entity({6.5, 2.5, 0}, "t:pet");  // 6.5 from the eyes, reach 6.6
    platform::set_wielded_stack(platform::find_player("ann"), platform::make_stack("t:wand"));
    const std::string far_id = std::to_string(far.id);
    for (const char* verb : {"click", "hit", "use"}) {
        EXPECT_EQ(run(std::string("ann ") + verb + " " + far_id).at(0),
                  "error: object " + far_id + " is out of reach of ann (1200 away, reach 6.6)")
            << verb;
        EXPECT_EQ(run(std::string("ann ") + verb + " " + std::to_string(edge.id)).at(0).rfind("ok: ", 0), 0u) << verb;
    }
    // Neither handler ran: 7 would be the mark of the right click and 3 that of the wand.
    EXPECT_NE(platform::object_hp(far), 7);
    EXPECT_NE(platform::object_hp(far), 3);
}

// An attached object is listed and found where it rides, before any step has moved it.
TEST_F(ObjectVerbs, AnAttachedObjectIsWhereItRides) {
    // Spawned a thousand nodes below, so a search that used the pet's own stored position would
    // miss it near ann.
    const auto pet = platform::spawn_entity({0, -1000, 0}, "t:pet");
    const auto ann_handle = platform::find_player("ann");
    // Attachment offsets are in tenths of a node: -9 puts the pet 0.9 below ann's y of 1, hence
    // the 0.1 expected in the listing.
    platform::attach_object(pet, ann_handle, "", {0, -9, 0}, {0, 90, 0});
    const std::string listed = "object " + std::to_string(pet.id) + " t:pet 0,0.1,0";
    const auto near_ann = run("objects 0 1 0 3");
    EXPECT_NE(std::find(near_ann.begin(), near_ann.end(), listed), near_ann.end());
    EXPECT_EQ(run("ann click nearest:t:pet").at(0).rfind("ok: ", 0), 0u);
    EXPECT_EQ(platform::object_hp(pet), 7);

    // Moving ann alone must move the pet's listed place with her, to 5,0.1,5.
    run("ann at 5 1 5");
    const auto moved = run("objects 5 1 5 1");
    EXPECT_NE(std::find(moved.begin(), moved.end(), "object " + std::to_string(pet.id) + " t:pet 5,0.1,5"),
              moved.end());
}

}  // namespace
