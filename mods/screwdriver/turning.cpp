// Mode changes and the four ways of turning a node.
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

#include "mods/screwdriver/screwdriver.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using platform::Position;
using platform::StackValue;

constexpr std::array<const char*, 4> mode_text = {
    "Change rotation, Don't change axisdir.",
    "Keep choosen face in front then rotate it.",
    "Change axis dir, Reset rotation.",
    "Bring top in front then rotate it.",
};
// Indexed by the face numbers of screwdriver_turned: 0 pairs with 5, 1 with 2 and 3 with 4.
constexpr std::array<int, 6> opposite_faces = {5, 2, 1, 4, 3, 0};

// The stack's mode 1..4; nothing for a text that is no such number.
std::optional<int> mode_of(const StackValue& stack) {
    const std::string text = platform::stack_meta_text(stack);
    int mode = 0;
    // Stopping short of the end counts as failure, so "2x" is no mode, just like an empty text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mode);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || mode < 1 || mode > 4)
        return std::nullopt;
    return mode;
}

// Compares the cell in front of the pointed face with the node itself: `above` one lower in x than
// `under` gives face 4. Equal positions give nothing, which the handler has to deal with.
std::optional<int> pointed_face(const platform::PointedTarget& target) {
    const Position& a = target.above;
    const Position& u = target.under;
    if (a.y > u.y) return 0;
    if (a.z > u.z) return 1;
    if (a.z < u.z) return 2;
    if (a.x > u.x) return 3;
    if (a.x < u.x) return 4;
    if (a.y < u.y) return 5;
    return std::nullopt;
}

// The name of a player other than `user` that the node's metadata names as its owner, if any.
std::optional<std::string> other_owner(const Position& pos, const std::string& user) {
    const platform::NodeMeta meta = platform::node_meta(pos);
    for (const char* key : {"owner", "doors_owner"}) {
        const std::string owner = platform::get_text(meta, key);
        if (!owner.empty() && owner != user) return owner;
    }
    return std::nullopt;
}

// Turning rewrites param2, so it is allowed just where param2 holds a facing. Node boxes of a kind
// other than "fixed" are refused as well.
bool turnable(const platform::NodeDef* def) {
    if (!def || def->param2_mode != "facedir") return false;
    return !(def->draw_kind == "nodebox" && def->node_box && def->node_box->kind != "fixed");
}

}  // namespace

int screwdriver_turned(int mode, int facing, int face) {
    // A facing packs an axis 0..5 and a rotation 0..3 as 4 * axis + rotation, so 6 is axis 1 with
    // rotation 2. Mode 1 turns 6 into 7, and 7 back into 4.
    const int axis = facing / 4, rotation = facing - 4 * axis;
    const int next_rotation = (rotation + 1) % 4, next_axis = (axis + 1) % 6;
    switch (mode) {
        case 1: return 4 * axis + next_rotation;
        case 2: {
            const int opposite = opposite_faces[face];
            // While the axis lies along the pointed direction the node spins in place. Otherwise
            // the axis moves to the next one that is neither the face nor its opposite: axis 0
            // with face 1 skips 1 and 2 and gives 4 * 3 = 12. The loop ends because two of the six
            // are ruled out.
            if (axis == face || axis == opposite) return 4 * axis + next_rotation;
            int b = next_axis;
            while (b == face || b == opposite) b = (b + 1) % 6;
            return 4 * b;
        }
        // The rotation is dropped and the axis wraps, so facing 23 (axis 5) becomes 0.
        case 3: return 4 * next_axis;
        // The first use brings the axis to the pointed face with rotation 0, and further uses on
        // that face spin it.
        default: return axis == face ? 4 * axis + next_rotation : 4 * face;
    }
}

StackValue screwdriver_setmode(platform::ObjectHandle user, StackValue stack) {
    const std::string name = platform::object_player_name(user);
    const std::optional<int> current = mode_of(stack);
    if (!current) platform::send_chat_to_player(name, "Hold shift and use to change screwdriwer modes.");
    // No mode counts as 0 and gives 1; mode 4 gives 4 % 4 + 1 = 1.
    const int mode = current.value_or(0) % 4 + 1;
    platform::send_chat_to_player(name, "Screwdriver mode : " + std::to_string(mode) + " - " + mode_text[mode - 1]);
    // The name and the metadata text must be set together: the name picks the item shown, while
    // mode_of reads the text alone.
    platform::set_stack_name(stack, "screwdriver:screwdriver" + std::to_string(mode));
    platform::set_stack_meta_text(stack, std::to_string(mode));
    return stack;
}

void screwdriver_handler(StackValue& stack, platform::ObjectHandle user, const platform::PointedTarget& target) {
    if (target.kind != platform::PointedTarget::Kind::node) return;
    const std::optional<int> mode = mode_of(stack);
    // Comes before the protection and owner checks, as changing the mode touches no node. It also
    // costs no wear.
    if (!mode || platform::player_controls(user).sneak) {
        stack = screwdriver_setmode(user, stack);
        return;
    }
    const Position pos = target.under;
    const std::string name = platform::object_player_name(user);
    if (platform::is_protected_for(pos, name)) {
        platform::report_protection_violation(pos, name);
        return;
    }
    if (const auto owner = other_owner(pos, name)) {
        platform::send_chat_to_player(name, "This node belongs to " + *owner + ".");
        return;
    }
    const platform::NodeRecord node = platform::read_node(pos);
    if (!turnable(platform::lookup_node_def(node.name))) return;
    const std::optional<int> face = pointed_face(target);
    // Modes 1 and 3 ignore the face, so the 0 passed for them below has no effect. Modes 2 and 4
    // depend on it and can't go on without one.
    if (!face && (*mode == 2 || *mode == 4)) throw std::runtime_error("pointed_thing.above and under are the same!");

    const int turned = screwdriver_turned(*mode, node.param2, face.value_or(0));
    // Name and param1 are carried over and the metadata stays, so a turned node keeps what it
    // stores.
    platform::swap_node_keep_meta(pos, {node.name, node.param1, static_cast<std::uint8_t>(turned)});
    // Reached after a turn alone; the refusals above return first. Wear equal to the maximum still
    // leaves the tool, and anything beyond it empties the stack.
    const int wear = platform::stack_wear(stack) + screwdriver_wear_per_turn;
    if (wear > platform::max_wear) platform::clear_stack(stack);
    else platform::set_stack_wear(stack, wear);
}

}  // namespace mods
