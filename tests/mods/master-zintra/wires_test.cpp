/*
 * Checks that a wire takes the node name that matches its neighbours, and that the named shapes
 * have the expected boxes, drops and recipes. The layouts are built with place and dig, after
 * which the wires nearby have reshaped, and the name is read back. Raw write_node calls set up
 * stone, air and a chosen wire state.
 */
#include <gtest/gtest.h>

#include "platform/item_behaviour.hpp"
#include "tests/mods/master-zintra/circuit_fixture.hpp"

namespace {

using namespace circuit_test;

class Wires : public Circuit {};

struct Layout {
    std::vector<Position> wires;  // placed in order; the first is the one checked
    std::vector<Position> blocks;
    // Eight digits: the first four stand for arms towards +x, +z, -x and -z, and the fifth is set
    // when the +x arm also climbs. 10001000 reaches +x and goes up there.
    const char* shape;
};

TEST_F(Wires, WiresShapeThemselvesAfterTheirNeighbours) {
    const Layout layouts[] = {
        {{{0, 0, 0}}, {}, "00000000"},
        {{{0, 0, 0}, {1, 0, 0}}, {}, "10000000"},
        {{{1, 0, 0}, {0, 0, 0}}, {}, "00100000"},
        // a block at x + 1 with a wire on top: the lower wire climbs it, the upper one reaches down
        {{{0, 0, 0}, {1, 1, 0}}, {{1, 0, 0}}, "10001000"},
        {{{1, 1, 0}, {0, 0, 0}}, {{1, 0, 0}}, "00100000"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}}, {}, "11110000"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}}, {}, "11100000"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}, "11000000"},
    };
    for (const auto& layout : layouts) {
        for (const auto& b : layout.blocks) platform::write_node(b, {"default:stone"});
        for (const auto& w : layout.wires) place(w, wire_item);
        EXPECT_EQ(name_at(layout.wires[0]), std::string("duvidiz:wire_") + layout.shape + "_off") << layout.shape;
        // The layouts share one world around the origin, so wires and blocks are removed again; a
        // leftover neighbour would add an arm to the next layout's shape.
        for (const auto& w : layout.wires) dig(w);
        for (const auto& b : layout.blocks) platform::write_node(b, {"air"});
    }
}

TEST_F(Wires, BumpBoxForThreeOrFourArmsAndTheStraightStripAlone) {
    const auto boxes = [](const char* id) {
        return platform::lookup_node_def(std::string("duvidiz:wire_") + id + "_off")->node_box->fixed;
    };
    EXPECT_EQ(boxes("00000000"), (std::vector<platform::Box>{{-0.5, -0.5, -1.0 / 16, 0.5, -7.0 / 16, 1.0 / 16}}));
    // Three or four arms add a bump as the last box, 1/32 higher than the strips: -13/32 against
    // -7/16, which is -14/32.
    EXPECT_DOUBLE_EQ(boxes("11110000").back().y2, -13.0 / 32);
    EXPECT_DOUBLE_EQ(boxes("11100000").back().y2, -13.0 / 32);
    EXPECT_DOUBLE_EQ(boxes("11000000").back().y2, -7.0 / 16);
    EXPECT_EQ(boxes("11000000").size(), 3u);
    EXPECT_EQ(platform::lookup_node_def("duvidiz:wire_11110000_on")->face_textures[0].name, "wires_bump_on.png");
}

TEST_F(Wires, ArmsReachCircuitNodesAndGoWithThem) {
    place({0, 0, 0}, wire_item);
    place({0, 0, 1}, "test:lamp_off");
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz:wire_01000000_off");
    dig({0, 0, 1});
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz:wire_00000000_off");
    place({1, 0, 0}, wire_item);
    dig({1, 0, 0});
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz:wire_00000000_off");
}

TEST_F(Wires, ReshapingKeepsTheStateAndClearsTheFacing) {
    // Starts lit with param2 3. The update must reset param2 to 0 yet keep the _on ending, and so
    // must the later change of shape.
    platform::write_node({0, 0, 0}, {"duvidiz:wire_00000000_on", 0, 3});
    zintra::update_autoconnect({0, 0, 0});
    EXPECT_EQ(platform::read_node({0, 0, 0}), (NodeRecord{"duvidiz:wire_00000000_on", 0, 0}));
    place({1, 0, 0}, wire_item);
    EXPECT_EQ(name_at({0, 0, 0}), "duvidiz:wire_10000000_on");
}

TEST_F(Wires, EveryShapeDropsThePlainWireAndCrystalCooksIntoWires) {
    EXPECT_EQ(platform::node_drops("duvidiz:wire_10101010_on"), std::vector<std::string>{wire_item});
    EXPECT_EQ(platform::lookup_node_def("duvidiz:zintra")->name, wire_item);
    platform::CraftQuery q{"cooking", 1, {platform::make_stack("default:mese")}};
    const auto [result, left] = platform::craft_result(q);
    // The block gives 81 times the fragment's 2 wires: 81 x 2 = 162.
    EXPECT_EQ(platform::stack_to_text(result.item), "duvidiz:wire_00000000_off 162");
    EXPECT_DOUBLE_EQ(result.time, 30);
    q.items = {platform::make_stack("default:mese_crystal_fragment")};
    EXPECT_EQ(platform::stack_to_text(platform::craft_result(q).first.item), "duvidiz:wire_00000000_off 2");
}

}  // namespace
