/*
 * Exercises layered snow as a player meets it: placing, digging, drops, protection, direct calls
 * to the snow module's place, and thrown snowballs. The fixture joins Wren on a stage at height
 * 200; a test prepares nodes and the wielded stack, drives an engine action and then reads names,
 * levels and stacks. Levels count 7 per layer, so nine layers make 63, and one more turns the node
 * into a snow block.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

namespace actions = engine::actions;
using platform::Position;

class LayeredSnow : public snow_test::Stage {
protected:
    LayeredSnow() : Stage(0, 200, 0) {
        // The join has to come before the inventory is fetched, because the inventory is found
        // through the handle it returns.
        wren = join("Wren", 0, -3).handle;
        inv = *platform::player_inventory(wren);
    }
    Position at(double dx, double dy, double dz) const { return {x_ + dx, y_ + dy, z_ + dz}; }
    // The name goes in first, since the level belongs to the node that already stands there.
    void snow_of(const Position& p, int level) {
        platform::write_node(p, {"default:snow"});
        platform::write_node_level(p, level);
    }
    // In the main list, or lying near p (the drop hand-out in place may throw drops out).
    int count_of(const char* item, const Position& p) {
        int n = 0;
        for (const auto& s : platform::get_list_stacks(inv, "main"))
            if (s.name == item) n += s.count;
        // Adds what lies within 1.5 nodes to what the main list holds, so the total is the same
        // whichever way the drops were handed out.
        for (auto h : platform::objects_in_radius(p, 1.5))
            if (auto* e = platform::entity_record(h); e && e->name == platform::dropped_item_entity_name()) {
                // The pointer form of any_cast gives null when the entity holds another type; the
                // text is then empty and its name does not match the item.
                const auto* dropped = std::any_cast<platform::DroppedItem>(&e->own);
                const auto stack = platform::make_stack(dropped ? dropped->carried_item : "");
                if (stack.name != item) continue;
                n += stack.count;
                // Counted drops are taken out of the world, so a second call or the next pass of a
                // loop does not count them again. Stacks in the inventory stay, and the caller has
                // to clear them.
                platform::remove_object(h);
            }
        return n;
    }
    void wield(const std::string& itemstring) { platform::set_wielded_stack(wren, platform::make_stack(itemstring)); }
    int wielded_count() { return platform::stack_count(platform::wielded_stack(wren)); }
    std::vector<platform::ObjectHandle> entities(const char* type) {
        std::vector<platform::ObjectHandle> found;
        for (auto h : t_.server().objects().all_entities())
            if (auto* e = platform::entity_record(h); e && e->name == type) found.push_back(h);
        return found;
    }

    platform::ObjectHandle wren;
    platform::Inventory inv;
};

TEST_F(LayeredSnow, PlacingSnowOntoSnowAddsALayerUpToASnowBlock) {
    struct Case {
        int level;
        std::string name;
        int after;
    };
    // The first three add 7: 7 to 14, 28 to 35, 56 to 63. At 63 the node is full and becomes a
    // block, for which the 0 skips the level check.
    for (const Case& c : {Case{7, "default:snow", 14}, Case{28, "default:snow", 35}, Case{56, "default:snow", 63},
                          Case{63, "default:snowblock", 0}}) {
        SCOPED_TRACE(c.level);
        snow_of(at(0, 1, 0), c.level);
        wield("default:snow 5");
        ASSERT_TRUE(actions::place(t_.server(), "Wren", at(0, 1, 0), {0, 1, 0}).ok);
        EXPECT_EQ(name_at(at(0, 1, 0)), c.name);
        if (c.after) {
            EXPECT_EQ(platform::read_node_level(at(0, 1, 0)), c.after);
        }
        // The layer went into the node pointed at and not on top of it, and one of the five items
        // was spent.
        EXPECT_EQ(name_at(at(0, 2, 0)), "air");
        EXPECT_EQ(wielded_count(), 4);
    }
    // Pointing at a solid node's side raises the layer in front of it.
    platform::write_node(at(1, 1, 0), {"default:stone"});
    snow_of(at(0, 1, 0), 14);
    wield("default:snow 5");
    // The stone at x 1 with the face (-1, 0, 0) leads to the snow at x 0, which rises from 14 to
    // 21.
    ASSERT_TRUE(actions::place(t_.server(), "Wren", at(1, 1, 0), {-1, 0, 0}).ok);
    EXPECT_EQ(platform::read_node_level(at(0, 1, 0)), 21);
    // Onto bare stone: a new layer through the standard placing.
    ASSERT_TRUE(actions::place(t_.server(), "Wren", at(2, 0, 0), {0, 1, 0}).ok);
    EXPECT_EQ(name_at(at(2, 1, 0)), "default:snow");
    EXPECT_EQ(platform::read_node_level(at(2, 1, 0)), 7);
}

TEST_F(LayeredSnow, ALayerOnAProtectedPlaceIsRefused) {
    // True means that the place is closed to that name, so Wren is refused everywhere.
    platform::set_protection_test([](const Position&, std::string_view name) { return name == "Wren"; });
    snow_of(at(0, 1, 0), 14);
    wield("default:snow 5");
    // What place returns is left open; the unchanged level and the full stack of five show the
    // refusal.
    actions::place(t_.server(), "Wren", at(0, 1, 0), {0, 1, 0});
    EXPECT_EQ(platform::read_node_level(at(0, 1, 0)), 14);
    EXPECT_EQ(wielded_count(), 5);
}

TEST_F(LayeredSnow, DiggingYieldsOneSnowPerLayer) {
    // One snow for every 7 levels: 7 / 7 = 1, 35 / 7 = 5 and 63 / 7 = 9.
    for (const auto& [level, snow] : {std::pair{7, 1}, std::pair{35, 5}, std::pair{63, 9}}) {
        SCOPED_TRACE(level);
        // Emptied on each pass, or the snow dug in the pass before would be added to the count.
        platform::set_list_stacks(inv, "main", {});
        snow_of(at(0, 1, 0), level);
        ASSERT_TRUE(actions::dig(t_.server(), "Wren", at(0, 1, 0)).ok);
        EXPECT_EQ(name_at(at(0, 1, 0)), "air");
        EXPECT_EQ(count_of("default:snow", at(0, 1, 0)), snow);
        // Moss is an extra that may or may not drop, so none and one are both accepted.
        EXPECT_LE(count_of("snow:moss", at(0, 1, 0)), 1);
    }
}

TEST_F(LayeredSnow, WhatAFullInventoryCannotTakeLiesAtTheNode) {
    // Stone in all slots of the main list leaves no free slot and no snow stack to join, so what
    // is dug has to end up on the ground.
    std::vector<platform::StackValue> full(std::size_t(platform::list_size(inv, "main")),
                                           platform::make_stack("default:stone 99"));
    platform::set_list_stacks(inv, "main", full);
    snow_of(at(0, 1, 0), 21);
    ASSERT_TRUE(actions::dig(t_.server(), "Wren", at(0, 1, 0)).ok);
    int lying = 0;
    for (auto h : platform::objects_in_radius(at(0, 1, 0), 1.5))
        if (auto* e = platform::entity_record(h); e && e->name == platform::dropped_item_entity_name()) {
            const auto* item = std::any_cast<platform::DroppedItem>(&e->own);
            if (item && platform::make_stack(item->carried_item).name == "default:snow")
                lying += platform::stack_count(platform::make_stack(item->carried_item));
            const Position p = platform::object_position(h);
            // The drops may be scattered, but by no more than a quarter node from the middle of
            // the dug column.
            EXPECT_LE(std::abs(p.x - x_), 0.25);
            EXPECT_LE(std::abs(p.z - z_), 0.25);
        }
    // Level 21 is three layers; at least two snow must lie here.
    EXPECT_GE(lying, 2);

    snow_of(at(1, 1, 0), 35);
    platform::dig_node_as_world(at(1, 1, 0));  // no digger: only the drop table's yield
    EXPECT_EQ(name_at(at(1, 1, 0)), "air");
}

TEST_F(LayeredSnow, PlaceAddsOneLayerAtOrOnTheNodeWithoutDestroyingIt) {
    struct Case {
        std::string node;
        double dy;  // where the snow ends, from the node
        std::string there;
        int level;
    };
    // dy tells where to look: 0 means that the snow takes the node's own place, as with air, and 1
    // means on top. Water stays and gets nothing above it, so its level 0 skips the level check.
    const Case cases[] = {{"air", 0, "default:snow", 7},
                          {"default:stone", 1, "default:snow", 7},
                          {"default:dry_shrub", 1, "default:snow", 7},
                          {"default:water_source", 1, "air", 0},
                          {"default:snowblock", 1, "default:snow", 7}};
    double dx = -6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // dx grows before it is used, so the five cases stand at x -4, -2, 0, 2 and 4, with a gap
        // between neighbours.
        const Position p = at(dx += 2, 1, 3);
        platform::write_node(p, {c.node});
        // The offsets stay below half a node, so the position must round back to p: for x -4 it is
        // -3.7, which still belongs to node -4.
        mods::snow().place({p.x + 0.3, p.y - 0.2, p.z - 0.4}, true);
        if (c.dy > 0) {
            EXPECT_EQ(name_at(p), c.node);
        }
        EXPECT_EQ(name_at({p.x, p.y + c.dy, p.z}), c.there);
        if (c.level) {
            EXPECT_EQ(platform::read_node_level({p.x, p.y + c.dy, p.z}), c.level);
        }
    }
    // A full node at 63 turns into a block through this call too, just as it does when a player
    // places the layer.
    snow_of(at(0, 1, 5), 63);
    mods::snow().place(at(0, 1, 5), false);
    EXPECT_EQ(name_at(at(0, 1, 5)), "default:snowblock");
}

TEST_F(LayeredSnow, ASnowballLeavesSnowWhereItComesDown) {
    fill(at(5, 1, -3), at(8, 2, -3), "default:stone");  // a wall in the flight path
    // The aim is 2.1 above the origin, inside the wall's upper row, which spans 1.5 to 2.5.
    actions::look_at(t_.server(), "Wren", at(10, 1.6 + 0.5, -3));
    wield("default:snow 3");
    ASSERT_TRUE(actions::use(t_.server(), "Wren").ok);
    EXPECT_EQ(wielded_count(), 2);
    // Checked before any step, while the ball is still in flight; ten steps later it must have
    // landed and be gone.
    ASSERT_EQ(entities("snow:snowball_entity").size(), 1u);
    steps(10);
    EXPECT_TRUE(entities("snow:snowball_entity").empty());
    const auto snow = platform::find_nodes_in_box(at(-9, 0, -9), at(9, 9, 9), {"default:snow"});
    ASSERT_EQ(snow.size(), 1u);
    EXPECT_EQ(snow[0].y, y_ + 3);  // on top of the wall it flew into
    EXPECT_GE(snow[0].x, x_ + 5);
}

TEST_F(LayeredSnow, ASnowballUnderACeilingVanishesWithoutSnow) {
    // The ceiling at 3 lies directly on the block at 2 that the ball strikes, so the place where
    // snow would come to lie is already stone.
    fill(at(-1, 3, -4), at(8, 3, -2), "default:stone");
    platform::write_node(at(5, 2, -3), {"default:stone"});
    actions::look_at(t_.server(), "Wren", at(10, 1.6 + 0.5, -3));
    wield("default:snow 3");
    ASSERT_TRUE(actions::use(t_.server(), "Wren").ok);
    steps(10);
    EXPECT_TRUE(entities("snow:snowball_entity").empty());
    EXPECT_EQ(platform::find_nodes_in_box(at(-4, 1, -6), at(9, 5, 0), {"default:snow"}).size(), 0u);
}

}  // namespace
