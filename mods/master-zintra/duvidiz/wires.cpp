// Flat wires: 81 shapes in an off and an on type each, reshaped after their neighbours, and the
// cooking rules that make them from crystal.
#include <array>
#include <string>

#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

using platform::Box;
using platform::NodeRecord;
using platform::Position;

namespace {

// Builds the wire shapes, keeps placed wires fitted to their links and turns crystal into wire. A
// shape is an eight-digit id: the first four digits say which directions have an arm along the
// floor, the last four which of those arms also climb. The same id picks the boxes, the textures
// and the node name, so a placed wire carries its shape in its name alone. wires() defines the
// pairs and hooks placing and digging; such an event on a circuit node goes through
// update_autoconnect to update_wire, which works the id out afresh.
constexpr double s = 1.0 / 16;
// A climbing arm ends at 0.5624: past its own node's top at 0.5 and just under 0.5625, the upper
// face of a wire lying in the node above.
constexpr double top = 0.4999 + 1.0 / 16;

// The four directions in shape-id order: xp, zp, xm, zm.
constexpr std::array<std::array<int, 2>, 4> directions{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

const std::array<Box, 4> flat_arm{{
    {1 * s, -8 * s, -1 * s, 8 * s, -7 * s, 1 * s},
    {-1 * s, -8 * s, 1 * s, 1 * s, -7 * s, 8 * s},
    {-8 * s, -8 * s, -1 * s, -1 * s, -7 * s, 1 * s},
    {-1 * s, -8 * s, -8 * s, 1 * s, -7 * s, -1 * s},
}};
const std::array<Box, 4> climbing_arm{{
    {7 * s, -7 * s, -1 * s, 8 * s, top, 1 * s},
    {-1 * s, -7 * s, 7 * s, 1 * s, top, 8 * s},
    {-8 * s, -7 * s, -1 * s, -7 * s, top, 1 * s},
    {-1 * s, -7 * s, -8 * s, 1 * s, top, -7 * s},
}};
const Box box_center{-1 * s, -8 * s, -1 * s, 1 * s, -7 * s, 1 * s};
const Box box_bump1{-2 * s, -8 * s, -2 * s, 2 * s, -13.0 / 32, 2 * s};
const Box box_straight{-8 * s, -8 * s, -1 * s, 8 * s, -7 * s, 1 * s};

// Three or four arms give a bump: 11100000 has one, while the corner 11000000 and the straight
// 10100000 keep the small centre. The climbing digits play no part.
bool has_bump(const std::string& id) {
    const int flats = (id[0] == '1') + (id[1] == '1') + (id[2] == '1') + (id[3] == '1');
    const bool x_arm = id[0] == '1' || id[2] == '1';
    const bool z_arm = id[1] == '1' || id[3] == '1';
    return x_arm && z_arm && flats > 2;
}

std::vector<Box> shape_boxes(const std::string& id) {
    // Without this case a wire with no arms would be drawn as the tiny centre alone; it becomes a
    // full bar along x instead.
    if (id == "00000000") return {box_straight};
    std::vector<Box> boxes;
    for (int i = 0; i < 4; ++i)
        if (id[static_cast<std::size_t>(i)] == '1') boxes.push_back(flat_arm[static_cast<std::size_t>(i)]);
    // A climbing box is added to the flat one, not put in its place: 10001000 yields flat_arm[0],
    // climbing_arm[0] and box_center.
    for (int i = 0; i < 4; ++i)
        if (id[static_cast<std::size_t>(4 + i)] == '1') boxes.push_back(climbing_arm[static_cast<std::size_t>(i)]);
    boxes.push_back(has_bump(id) ? box_bump1 : box_center);
    return boxes;
}

constexpr const char* flat_wire = "duvidiz:wire_00000000_off";

std::string wire_name(const std::string& id, bool on) { return "duvidiz:wire_" + id + (on ? "_on" : "_off"); }

void define_wire_pair(const std::string& id) {
    TwinNodes twins({wire_name(id, false), wire_name(id, true)});
    platform::NodeDef& def = twins.common;
    def.draw_kind = "nodebox";
    def.param1_mode = "light";
    def.param2_mode = "facedir";
    def.passes_sunlight = true;
    def.walkable = false;
    def.max_stack = 99;
    def.inventory_image = "ruvik_zintra_off.png";
    def.wield_image = "ruvik_zintra_off.png";
    def.selection_box = platform::BoxSpec{"fixed", {Box{-0.5, -0.5, -0.5, 0.5, -0.25, 0.5}}, {}, {}, {}};
    def.node_box = platform::BoxSpec{"fixed", shape_boxes(id), {}, {}, {}};
    def.drop = std::string(flat_wire);
    def.description = "Wire ID:" + id;
    def.groups = {{"dig_immediate", 3}};
    const bool flat = id == "00000000";  // the one wire players carry; the others are its shapes
    twins.item_description = flat ? "Zintra" : "Duvidiz Wire (ID: " + id + ")";
    twins.drop = flat_wire;
    twins.each = [id, flat](platform::NodeDef& state, bool on) {
        const std::string st = state_word(on);
        const std::string face = has_bump(id) ? "wires_bump_" : "wires_";
        const std::string side = "wires_vertical_" + st + ".png";
        state.face_textures = {face + st + ".png", face + st + ".png", side, side, side, side};
        // Only the off twin of the armless wire joins the craftable group, which recipes name as
        // their wire ingredient.
        if (on) state.groups.set("zintra", 2);
        else state.groups.set(flat ? "zintra_conductor_craftable" : "not_in_creative_inventory", 1);
    };
    twins.roles = conductor_twins(twins.names);
    define_twin_nodes(twins);
}

// Reshapes the flat wire at pos from its own twelve links; other nodes are left alone.
void update_wire(const Position& pos) {
    // Where the area is not loaded nothing can be judged, so a wire there keeps its old shape
    // until a later update.
    const auto node = platform::read_node_if_loaded(pos);
    if (!node || node->name.find("duvidiz:wire_") == std::string::npos) return;
    std::string id(8, '0');
    for (std::size_t i = 0; i < 4; ++i) {
        const Position side{pos.x + directions[i][0], pos.y, pos.z + directions[i][1]};
        const bool up = rules_link_anydir(pos, side + Position{0, 1, 0});
        // A climbing link also sets the flat digit, so every id built here is one that wires() has
        // defined. A single link towards xp, one node up, gives 10001000.
        const bool flat = up || rules_link_anydir(pos, side) || rules_link_anydir(pos, side + Position{0, -1, 0});
        id[i] = flat ? '1' : '0';
        id[4 + i] = up ? '1' : '0';
    }
    // The signal state is taken from the old name, so reshaping a live wire does not switch it
    // off.
    const NodeRecord shaped{wire_name(id, node->name.find("_off") == std::string::npos), node->param1, 0};
    if (shaped.name != node->name || node->param2 != 0) platform::write_node(pos, shaped);
}

}  // namespace

// Visits the twelve places that update_wire checks, seen from the other end: the offsets are
// symmetric, so any wire that has pos among its possible links is among them. The wire at pos
// itself comes last, if there is one.
void update_autoconnect(const Position& pos) {
    for (int dy : {0, 1, -1})
        for (const auto& d : directions) update_wire({pos.x + d[0], pos.y + dy, pos.z + d[1]});
    update_wire(pos);
}

}  // namespace mods::zintra

namespace mods::duvidiz_files {

void wires() {
    const char digits[3][2] = {{'0', '0'}, {'1', '0'}, {'1', '1'}};  // per direction: none, flat, climbing
    // Each n is read as four base-3 digits, lowest first, one per direction. For n = 5 the digits
    // are 2, 1, 0, 0: climbing at xp, flat at zp, hence 11001000. n = 0 gives the armless wire.
    for (int n = 0; n < 81; ++n) {
        std::string id(8, '0');
        for (int i = 0, rest = n; i < 4; ++i, rest /= 3) {
            id[static_cast<std::size_t>(i)] = digits[rest % 3][0];
            id[static_cast<std::size_t>(4 + i)] = digits[rest % 3][1];
        }
        zintra::define_wire_pair(id);
    }
    // Any circuit node counts, not just a wire, since wires also bend towards devices. The record
    // handed over is tested rather than the world, because a dug node need no longer be at pos.
    const auto update_on_place_dig = [](const platform::Position& pos, const platform::NodeRecord& node) {
        if (zintra::get_duvidiz(node.name)) zintra::update_autoconnect(pos);
    };
    platform::on_node_placed([update_on_place_dig](const platform::Position& pos, const platform::NodeRecord& node,
                                                   platform::ObjectHandle, const platform::NodeRecord&,
                                                   const platform::StackValue&) {
        update_on_place_dig(pos, node);
        return false;
    });
    platform::on_node_dug([update_on_place_dig](const platform::Position& pos, const platform::NodeRecord& node,
                                                platform::ObjectHandle) { update_on_place_dig(pos, node); });

    struct Cooking {
        const char* input;
        int count;
        std::optional<double> time;
    };
    const Cooking cookings[] = {{"default:mese_crystal_fragment", 2, 3.0},
                                {"default:mese_crystal", 18, 15.0},
                                {"default:mese", 162, 30.0},
                                {"default:mese_crystal", 16, std::nullopt}};
    for (const auto& c : cookings) {
        platform::CraftRecipe recipe;
        recipe.kind = "cooking";
        recipe.output = "duvidiz:wire_00000000_off " + std::to_string(c.count);
        recipe.items = {c.input};
        recipe.cook_time = c.time;
        platform::define_craft_recipe(std::move(recipe));
    }
    platform::define_alias("duvidiz:zintra", "duvidiz:wire_00000000_off");
}

}  // namespace mods::duvidiz_files
