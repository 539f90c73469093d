/*
 * Checks how movestones choose a direction and what they do on their way. A stone placed beside an
 * on wire turns into a moving entity, travels along the wire, pushing or dragging rows, and
 * becomes a node again where it stops. The travel tests therefore set up wire and row first, place
 * the stone last, wait with run and then read the nodes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/rules/placing.hpp"
#include "platform/inventory.hpp"
#include "tests/mods/master-zintra/mover_fixture.hpp"

namespace {

using namespace mover_test;

constexpr const char* stone_name = "duvidiz_movestones:movestone";
constexpr const char* sticky_name = "duvidiz_movestones:sticky_movestone";
constexpr const char* on_wire = "duvidiz:wire_00000000_on";

class Movestones : public Movers {
protected:
    // An on wire along -z on the +x side of x 0: z 0 .. -(n-1).
    void wire(int n) {
        for (int z = 0; z < n; ++z) platform::write_node({1, 0, -double(z)}, {on_wire});
    }
    // The platform's place of a node item at pos, against the floor below.
    void place(const Position& pos, const std::string& item, int param2 = 0) {
        // The stone is placed through the engine instead of written, because the tests depend on
        // what placing sets off.
        platform::PointedTarget pointed = platform::PointedTarget::at_node(pos - Position{0, 1, 0}, pos);
        engine::place_node(t_.server(), platform::make_stack(item), {}, pointed, std::nullopt);
        if (param2) platform::swap_node_keep_meta(pos, {item, 0, std::uint8_t(param2)});
    }
    std::vector<platform::ObjectHandle> moving() {
        auto found = entities("duvidiz_movestones:movestone_entity");
        for (auto h : entities("duvidiz_movestones:sticky_movestone_entity")) found.push_back(h);
        return found;
    }
    // Steps until no stone moves (at most 10 s).
    void run() {
        // A newly placed stone is still a node; without these steps moving would be empty and the
        // loop would end at once.
        step(2);
        for (int i = 0; i < 100 && !moving().empty(); ++i) step();
    }
};

TEST_F(Movestones, DirectionFollowsTheFirstPoweredSideInOrder) {
    struct Case {
        std::vector<Position> powered;
        std::optional<Vector> dir;
    };
    // In the fifth case the +z and +x sides are both powered and +x decides, whatever the order in
    // the list.
    const std::vector<Case> cases{
        {{{1, 5, 0}}, Vector{0, 0, -1}},
        {{{-1, 5, 0}}, Vector{0, 0, 1}},
        {{{0, 5, 1}}, Vector{-1, 0, 0}},
        {{{0, 5, -1}}, Vector{1, 0, 0}},
        {{{0, 5, 1}, {1, 5, 0}}, Vector{0, 0, -1}},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Turning the four sides off first keeps the power of one case out of the next; the last
        // case leaves them off for the checks below.
        for (const Position p : {Position{1, 5, 0}, Position{-1, 5, 0}, Position{0, 5, 1}, Position{0, 5, -1}})
            platform::write_node(p, {"duvidiz:wire_00000000_off"});
        for (const auto& p : c.powered) platform::write_node(p, {on_wire});
        EXPECT_EQ(zintra::get_movestone_direction({0, 5, 0}), c.dir);
    }
    // A crossover counts when either of its wires is on.
    for (const char* crossover : {"duvidiz_extrawires:crossover_01", "duvidiz_extrawires:crossover_10"}) {
        platform::write_node({1, 5, 0}, {crossover});
        EXPECT_EQ(zintra::get_movestone_direction({0, 5, 0}), (Vector{0, 0, -1})) << crossover;
    }
    platform::write_node({1, 5, 0}, {"duvidiz_extrawires:crossover_off"});
    EXPECT_EQ(zintra::get_movestone_direction({0, 5, 0}), std::nullopt);
    // A lit lamp is an effector and does not count; an on source does.
    platform::write_node({1, 5, 0}, {"test:lamp_on"});
    EXPECT_EQ(zintra::get_movestone_direction({0, 5, 0}), std::nullopt);
    platform::write_node({1, 5, 0}, {"test:source_on"});
    EXPECT_EQ(zintra::get_movestone_direction({0, 5, 0}), (Vector{0, 0, -1}));
}

TEST_F(Movestones, AStonePlacedBesideAnOnWireTravelsAtTwoNodesASecondAndStopsOnePastItsEnd) {
    wire(5);
    // Placed with param2 2, yet the node at the end has param2 0: the journey does not keep it.
    place({0, 0, 0}, stone_name, 2);
    step(2);
    const auto stones = moving();
    ASSERT_EQ(stones.size(), 1u);
    EXPECT_EQ(name_at({0, 0, 0}), "air");
    step();
    EXPECT_EQ(platform::object_velocity(stones[0]), (Vector{0, 0, -2}));
    run();
    EXPECT_TRUE(moving().empty());
    // The wire covers z 0 to -4, so the stone comes to rest at z -5.
    EXPECT_EQ(platform::read_node({0, 0, -5}), (NodeRecord{stone_name, 0, 0}));
    for (int z = -4; z <= 0; ++z) EXPECT_EQ(name_at({0, 0, double(z)}), "air");
}

TEST_F(Movestones, AStonePushesTheRowAheadUpToTheMaximumAndStopsUnharmedBeforeMore) {
    struct Case {
        int length;
        bool locked;
        bool pushes;
    };
    // At most 100 nodes are pushed. The locked chest stands second in a row of three and holds up
    // the whole row.
    for (const Case c : {Case{2, false, true}, Case{100, false, true}, Case{101, false, false}, Case{3, true, false}}) {
        SCOPED_TRACE(c.length);
        for (int x = -35; x <= 140; ++x) platform::write_node({double(x), 0, 0}, {"air"});
        // An on wire along z -1 from x -30 to -27 sends a stone at x -30 along +x.
        for (int x = -30; x <= -27; ++x) platform::write_node({double(x), 0, -1}, {on_wire});
        row({-28, 0, 0}, Vector{1, 0, 0}, c.length);
        if (c.locked) platform::write_node({-27, 0, 0}, {"default:chest_locked"});
        platform::set_text(platform::node_meta({-28, 0, 0}), "first", "yes");
        place({-30, 0, 0}, stone_name);
        run();
        EXPECT_TRUE(moving().empty());
        // The wire ends at x -27, so a stone that can push stops at -26 and the row, starting from
        // -28, has moved on to -25. A refused stone stops at -29, right before the row.
        const double first = c.pushes ? -25 : -28;
        EXPECT_EQ(name_at({first - 1, 0, 0}), stone_name);
        EXPECT_EQ(platform::get_text(platform::node_meta({first, 0, 0}), "first"), "yes");
        EXPECT_EQ(name_at({first + c.length - 1, 0, 0}), "default:wood");
        EXPECT_EQ(name_at({first + c.length, 0, 0}), "air");
        if (!c.pushes) {
            EXPECT_EQ(name_at({-29, 0, 0}), stone_name);
        }
    }
}

TEST_F(Movestones, AStickyStoneDragsTheRowBehindItNodeByNode) {
    wire(4);
    row({0, 0, 1}, Vector{0, 0, 1}, 3, "default:chest");
    for (int i = 0; i < 3; ++i) platform::set_text(platform::node_meta({0, 0, 1.0 + i}), "n", std::to_string(i));
    place({0, 0, 0}, sticky_name);
    run();
    EXPECT_EQ(name_at({0, 0, -4}), sticky_name);
    // The chests go from z 1..3 to z -3..-1, four nodes like the stone, and the texts show that
    // they keep their order and metadata.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(name_at({0, 0, -3.0 + i}), "default:chest");
        EXPECT_EQ(platform::get_text(platform::node_meta({0, 0, -3.0 + i}), "n"), std::to_string(i));
    }
    EXPECT_EQ(name_at({0, 0, 0}), "air");
}

TEST_F(Movestones, APlayerInThePathIsShovedAheadOneNodeAtATime) {
    wire(5);
    const auto mia = join("Mia", {0, -0.5, -2});
    place({0, 0, 0}, stone_name);
    run();
    // The stone rests at z -5, past where the player stood at -2, so the player must have been
    // pushed on at least that far.
    EXPECT_LE(platform::object_position(mia).z, -5);
    EXPECT_EQ(name_at({0, 0, -5}), stone_name);
}

TEST_F(Movestones, APunchGivesTheStoneBackAndTakesItFromTheWorld) {
    wire(8);
    const auto moe = join("Moe", {4, -0.5, 4});
    place({0, 0, 0}, stone_name);
    step(3);
    ASSERT_EQ(moving().size(), 1u);
    platform::punch_object(moving()[0], moe, 1, {}, {});
    step();
    EXPECT_TRUE(moving().empty());
    const auto inv = *platform::player_inventory(moe);
    EXPECT_TRUE(platform::list_contains(inv, "main", stone_name));
    run();
    // The box reaches past z -8, where the stone would have stopped, so a copy left anywhere on
    // its way would be found.
    EXPECT_TRUE(platform::find_nodes_in_box({-2, 0, -10}, {2, 0, 2}, {stone_name}).empty());
}

}  // namespace
