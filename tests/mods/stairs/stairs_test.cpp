/*
 * Runs the stair and slab module in a test server and checks placing, joining, conversion of old
 * nodes, recipes and registered looks. Most tests write the supporting nodes straight into the
 * map, set where "ann" stands and what she holds, place through the player action, then read back
 * the node and the wielded stack. Orientation travels in param2: 0 to 3 for upright stairs, 20 to
 * 23 for hung ones, and 0 or 20 for a low or high slab. Standing place and held stack must be set
 * before placing, since a stair's facing comes from where the player is.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/world/world_step.hpp"
#include "mods/default/default.hpp"
#include "mods/stairs/stairs.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::NodeRecord;
using platform::Position;
using platform::Vector;

// Faces are unit steps, so adding one to the pointed node gives the cell in front of that face:
// {0, 200, 0} + down is {0, 199, 0}.
constexpr Vector up{0, 1, 0}, down{0, -1, 0}, east{1, 0, 0};

// The base and stairs modules, player "ann" joined, working high up in the air at y 200.
class StairsTest : public ::testing::Test {
protected:
    // The area is brought up before the join and before a test writes nodes in it. The join is
    // checked with EXPECT because Google Test does not allow its ASSERT macros in a constructor.
    StairsTest() : t_({{"default", {}, mods::load_default}, {"stairs", {}, mods::load_stairs}}) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        EXPECT_TRUE(actions::join(t_.server(), "ann").ok);
        ann = t_.server().objects().player_by_name("ann")->handle;
    }

    // A failed ASSERT here returns from this helper alone; the calling test carries on, with the
    // failure recorded.
    void stand_at(const Position& feet) { ASSERT_TRUE(actions::move_to(t_.server(), "ann", feet).ok); }
    void wield(const std::string& itemstring) { platform::set_wielded_stack(ann, platform::make_stack(itemstring)); }
    std::string wielded() { return platform::stack_to_text(platform::wielded_stack(ann)); }
    // Gives back the action's result instead of asserting it, so a test can demand success or,
    // where a refusal is in play, look just at what the world holds afterwards.
    bool place(const Position& under, const Vector& face) { return actions::place(t_.server(), "ann", under, face).ok; }
    static NodeRecord at(const Position& p) { return platform::read_node(p); }

    // Declared before the handle because the handle names a player inside this server and is
    // fetched once the server runs.
    frostvale_test::TestServer t_;
    platform::ObjectHandle ann;
};

// A hung stair is the upright one rolled over, which mirrors its turn: upright facing f becomes 20
// + (4 - f) % 4. West gives f = 1, so 20 + 3 = 23, while south and north keep their offsets, 20
// and 22.
TEST_F(StairsTest, StairFacesAwayFromThePlacerAndHangsUnderCeilings) {
    // The stair should land in this same cell in each case; what changes is whether the clicked
    // support lies below or above it.
    const Position cell{0, 201, 0};
    struct Case {
        const char* what;
        Position feet;
        Vector face;  // the floor below the cell (up) or the ceiling above it (down)
        int facing;
    };
    // Three nodes to the south means z -3, so facing 0 looks along +z, away from the player. Going
    // round the cell from south by west, north and east raises the floor value by one each time.
    const Case cases[] = {
        {"south, floor", {0, 201, -3}, up, 0}, {"south, ceiling", {0, 201, -3}, down, 20},
        {"west, floor", {-3, 201, 0}, up, 1},  {"west, ceiling", {-3, 201, 0}, down, 23},
        {"north, floor", {0, 201, 3}, up, 2},  {"north, ceiling", {0, 201, 3}, down, 22},
        {"east, floor", {3, 201, 0}, up, 3},   {"east, ceiling", {3, 201, 0}, down, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clicking the top of a floor fills the cell above it, and clicking the underside of a
        // ceiling fills the cell below. The floor at y 200 and the ceiling at y 202 therefore both
        // lead to y 201.
        const Position support = c.face == up ? Position{0, 200, 0} : Position{0, 202, 0};
        platform::write_node(support, {"default:stone"});
        // The stair of the previous case is still here and would block the new one.
        platform::clear_node(cell);
        stand_at(c.feet);
        wield("stairs:stair_wood 3");
        ASSERT_TRUE(place(support, c.face));
        // The cell's own param1 is copied into the expected record, so name and param2 decide the
        // comparison. The extra parentheses keep the commas inside the braces from splitting the
        // macro's arguments.
        EXPECT_EQ(at(cell), (NodeRecord{"stairs:stair_wood", at(cell).param1, std::uint8_t(c.facing)}));
        EXPECT_EQ(wielded(), "stairs:stair_wood 2");
        // Without this a floor would remain under the next case's ceiling, and the cell would have
        // two supports.
        platform::clear_node(support);
    }
}

// Calls the item's on_place directly with an empty placer handle, as there is then no standing
// place to derive a facing from. The stair must still be placed, with param2 0.
TEST_F(StairsTest, StairWithoutAPlacerFacesZero) {
    platform::write_node({0, 200, 0}, {"default:stone"});
    const platform::ItemDef* def = platform::lookup_item_def("stairs:stair_stone");
    ASSERT_TRUE(def && def->on_place);
    // The pointed target carries two positions: the node that was clicked and the free cell in
    // front of it, where the stair goes.
    const auto left = def->on_place(platform::make_stack("stairs:stair_stone"), {},
                                    platform::PointedTarget::at_node({0, 200, 0}, {0, 201, 0}));
    ASSERT_TRUE(left);
    // One stair was held and one was placed, so the returned stack is empty.
    EXPECT_TRUE(left->empty());
    EXPECT_EQ(at({0, 201, 0}).name, "stairs:stair_stone");
    EXPECT_EQ(at({0, 201, 0}).param2, 0);
    // With nothing pointed at, the stack comes back as it was given and no stair is used up.
    EXPECT_EQ(*def->on_place(platform::make_stack("stairs:stair_stone"), {}, {}),
              platform::make_stack("stairs:stair_stone"));
}

// A slab either goes into the cell in front of the clicked face or merges with a slab of its own
// kind into one full default:wood node. Each case fixes both cells beforehand and checks both
// afterwards, so a slab put in the wrong one of the two shows up.
TEST_F(StairsTest, SlabsLieLowOrHighAndJoinLikeSlabs) {
    const Position under{0, 200, 0};
    struct Case {
        const char* what;
        NodeRecord pointed;
        Vector face;
        NodeRecord in_front;  // already in the cell in front of the pointed face
        NodeRecord expect_under, expect_front;
        const char* stack_after;
    };
    const NodeRecord air{"air"}, stone{"default:stone"}, wood{"default:wood"};
    const NodeRecord low{"stairs:slab_wood", 0, 0}, high{"stairs:slab_wood", 0, 20};
    const NodeRecord stone_low{"stairs:slab_stone", 0, 0};
    // A join by clicking a slab needs the face of its open half: the top of a low slab or the
    // underside of a high one. Clicking the top of a high slab, or a slab of another kind, puts a
    // separate slab in front. Beside a slab the new one takes the same half as its neighbour. The
    // last case joins with the slab already lying in front, although stone was clicked.
    const Case cases[] = {
        {"on a floor", stone, up, air, stone, low, "stairs:slab_wood 4"},
        {"under a ceiling", stone, down, air, stone, high, "stairs:slab_wood 4"},
        {"onto a low like slab", low, up, air, wood, air, "stairs:slab_wood 4"},
        {"onto a low slab of another kind", stone_low, up, air, stone_low, low, "stairs:slab_wood 4"},
        {"under a high like slab", high, down, air, wood, air, "stairs:slab_wood 4"},
        {"onto a high like slab", high, up, air, high, low, "stairs:slab_wood 4"},
        {"beside a high like slab", high, east, air, high, high, "stairs:slab_wood 4"},
        {"beside a low like slab", low, east, air, low, low, "stairs:slab_wood 4"},
        {"into a like slab in front", stone, east, low, stone, wood, "stairs:slab_wood 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Position front = under + c.face;
        // Both cells are written in each case, air included, so what an earlier case left cannot
        // decide the outcome.
        platform::write_node(under, c.pointed);
        platform::write_node(front, c.in_front);
        stand_at({0, 201, -3});
        wield("stairs:slab_wood 5");
        ASSERT_TRUE(place(under, c.face));
        // param1 is left out, since the cases say nothing about it.
        const auto same = [](const NodeRecord& a, const NodeRecord& b) {
            return a.name == b.name && a.param2 == b.param2;
        };
        // param2 is widened to int because a byte would be printed as a character.
        EXPECT_TRUE(same(at(under), c.expect_under)) << at(under).name << " " << int(at(under).param2);
        EXPECT_TRUE(same(at(front), c.expect_front)) << at(front).name << " " << int(at(front).param2);
        // A join costs one slab just as a separate placement does, so five become four throughout
        // the table.
        EXPECT_EQ(wielded(), c.stack_after);
        platform::clear_node(under);
        platform::clear_node(front);
    }
}

// The click is on the underside of a high like slab, which would normally turn it into
// default:wood. Because that very node is protected, it must keep both its name and its hung
// param2, and the player must keep all five slabs.
TEST_F(StairsTest, RefusedJoinPutsTheSlabBack) {
    const Position under{0, 200, 0};
    platform::write_node(under, {"stairs:slab_wood", 0, 20});
    platform::write_node({0, 201, 0}, {"default:stone"});
    // Protects the single position of the existing slab; the stone above it stays unprotected.
    platform::set_protection_test([&](const Position& p, std::string_view) { return p == under; });
    stand_at({0, 199, -3});
    wield("stairs:slab_wood 5");
    // The result is dropped on purpose: what matters here is the node and the stack that remain.
    place(under, down);
    EXPECT_EQ(at(under).name, "stairs:slab_wood");
    EXPECT_EQ(at(under).param2, 20);
    EXPECT_EQ(wielded(), "stairs:slab_wood 5");
}

// Old upside-down nodes carried the suffix in their name and an upright param2. Conversion drops
// the suffix and applies the same mirrored turn as placing under a ceiling: 3 becomes 20 + (4 - 3)
// = 21.
TEST_F(StairsTest, LegacyUpsideDownNodesBecomeHungStairsAndSlabs) {
    struct Case {
        const char* legacy;
        int param2;
        const char* current;
        int hung;
    };
    const Case cases[] = {
        {"stairs:slab_woodupside_down", 0, "stairs:slab_wood", 20},
        {"stairs:stair_woodupside_down", 1, "stairs:stair_wood", 23},
        {"stairs:stair_stonebrickupside_down", 3, "stairs:stair_stonebrick", 21},
        {"stairs:stair_cobbleupside_down", 2, "stairs:stair_cobble", 22},
    };
    // Each case gets its own x, so the nodes stand side by side and one pass of the periodic
    // actions has to convert them together.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const platform::NodeDef* def = platform::lookup_node_def(cases[i].legacy);
        ASSERT_TRUE(def) << cases[i].legacy;
        // The old names must stay registered for the conversion to find them, but they carry no
        // description.
        EXPECT_TRUE(def->description.empty());
        platform::write_node({double(i), 200, 0}, {cases[i].legacy, 0, std::uint8_t(cases[i].param2)});
    }
    engine::run_periodic_actions(t_.server(), 1.0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].legacy);
        EXPECT_EQ(at({double(i), 200, 0}).name, cases[i].current);
        EXPECT_EQ(at({double(i), 200, 0}).param2, cases[i].hung);
    }
}

TEST_F(StairsTest, RecipesAndMaterials) {
    const std::string c = "default:cobble";
    // Takes the nine cells row by row. An empty cell has to become an empty stack to keep its
    // place, otherwise the cells after it would move up and the shape would change.
    const auto craft = [](std::vector<std::string> grid) {
        platform::CraftQuery query;
        for (const auto& cell : grid)
            query.items.push_back(cell.empty() ? platform::StackValue{} : platform::make_stack(cell));
        return platform::stack_to_text(platform::craft_result(query).first.item);
    };
    // The stair shape works in both mirrored forms, and a row of three gives slabs at the top or
    // the bottom of the grid. Three cobble make six slabs, which fits two joined slabs filling one
    // node.
    EXPECT_EQ(craft({c, "", "", c, c, "", c, c, c}), "stairs:stair_cobble 4");
    EXPECT_EQ(craft({"", "", c, "", c, c, c, c, c}), "stairs:stair_cobble 4");
    EXPECT_EQ(craft({c, c, c, "", "", "", "", "", ""}), "stairs:slab_cobble 6");
    EXPECT_EQ(craft({"", "", "", "", "", "", c, c, c}), "stairs:slab_cobble 6");

    struct Material {
        const char* subname;
        const char* stair_description;
        const char* texture;
        const char* dig_group;
    };
    const Material materials[] = {
        {"wood", "Wooden Stair", "default_wood.png", "choppy"},
        {"stone", "Stone Stair", "default_stone.png", "cracky"},
        {"cobble", "Cobble Stair", "default_cobble.png", "cracky"},
        {"brick", "Brick Stair", "default_brick.png", "cracky"},
        {"sandstone", "Sandstone Stair", "default_sandstone.png", "crumbly"},
        {"junglewood", "Junglewood Stair", "default_junglewood.png", "choppy"},
        {"stonebrick", "Stone Brick Stair", "default_stone_brick.png", "cracky"},
    };
    for (const Material& m : materials) {
        SCOPED_TRACE(m.subname);
        const platform::NodeDef* stair = platform::lookup_node_def(std::string("stairs:stair_") + m.subname);
        const platform::NodeDef* slab = platform::lookup_node_def(std::string("stairs:slab_") + m.subname);
        // Stops at this material if either lookup failed, since the checks below dereference both
        // pointers.
        ASSERT_TRUE(stair && slab);
        EXPECT_EQ(stair->description, m.stair_description);
        EXPECT_EQ(stair->face_textures, std::vector<platform::TextureSpec>{m.texture});
        EXPECT_TRUE(slab->groups.has(m.dig_group));
        EXPECT_EQ(stair->param2_mode.text(), "facedir");
        ASSERT_TRUE(stair->node_box && slab->node_box);
        EXPECT_EQ(stair->node_box->fixed.size(), 2u);
        // The slab's single box runs from y -0.5 to 0, the lower half of a node centred on its
        // position; the stair needs two boxes for its step.
        const std::vector<platform::Box> lower_half = {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}};
        EXPECT_EQ(slab->node_box->fixed, lower_half);
    }
    EXPECT_EQ(platform::lookup_node_def("stairs:slab_sandstone")->description, "Sandstone Slab");
}

}  // namespace
