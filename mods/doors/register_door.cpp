// One door kind: its item with the placing handler, and its four half nodes.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mods/doors/doors.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using platform::NodeRecord;
using platform::ObjectHandle;
using platform::Position;
using platform::StackValue;

// Full width and height, but 1.5/16 of a node thick, lying against the low z side: z runs from
// -0.5 to -0.40625.
const platform::Box front_slab{-0.5, -0.5, -0.5, 0.5, 0.5, -0.5 + 1.5 / 16};
// The neighbour on the placer's left, by Facing: x - 1, z + 1, x + 1, z - 1.
constexpr int side_dx[] = {-1, 0, 1, 0}, side_dz[] = {0, 1, 0, -1};
// New Facing by the partner's param2, for a click on variant 1 and on variant 2.
constexpr int turned_from_1[] = {1, 2, 3, 0}, turned_from_2[] = {3, 0, 1, 2};

// Picks out one of a door's four nodes. The suffix is used both to define the nodes and to
// recognise a partner by name, so {true, 1} must give _b_1 in both places.
struct Half {
    bool bottom;
    int variant;
    std::string suffix() const { return std::string(bottom ? "_b_" : "_t_") + std::to_string(variant); }
};

Position offset(const Position& p, double dx, double dy, double dz) { return {p.x + dx, p.y + dy, p.z + dz}; }

bool owned_by(const Position& pos, const std::string& player) {
    return platform::get_text(platform::node_meta(pos), "doors_owner") == player;
}

// Whether the player may open, close and dig the door whose half `half` stands at pos: for an
// owner-only door the player must own that half and its partner, when the partner is there.
bool check_player_priv(const std::string& name, const Half& half, bool owner_only, const Position& pos,
                       ObjectHandle player) {
    if (!owner_only) return true;
    const std::string who = platform::object_player_name(player);
    if (!owned_by(pos, who)) return false;
    // The partner of a bottom half is one node up, that of a top half one node down.
    const Position other = offset(pos, 0, half.bottom ? 1 : -1, 0);
    const bool partner_there = platform::read_node(other).name == name + Half{!half.bottom, half.variant}.suffix();
    // A missing partner, or one of the other variant, does not lock the owner out: a half left
    // alone can still be dug.
    return !partner_there || owned_by(other, who);
}

// A node name without a definition counts as not replaceable, so a door does not overwrite unknown
// nodes.
bool replaceable_at(const Position& pos) {
    const platform::NodeDef* def = platform::lookup_node_def(platform::read_node(pos).name);
    return def && def->replaceable;
}

// Returns what is left in the hand: the unchanged stack on a refusal, the stack after placing, or
// whatever the clicked node's own right-click handler returns.
std::optional<StackValue> place_door(const std::string& name, bool owner_only, StackValue stack, ObjectHandle placer,
                                     const platform::PointedTarget& target) {
    if (target.kind != platform::PointedTarget::Kind::node) return stack;
    const NodeRecord pointed = platform::read_node(target.under);
    if (const platform::NodeDef* def = platform::lookup_node_def(pointed.name); def && def->on_right_click) {
        // Called through a copy, so the function stays alive during its own call even if the
        // definition behind def changes meanwhile.
        const auto on_right_click = def->on_right_click;
        return on_right_click(target.under, pointed, placer, stack);
    }
    const Position lower = target.above, upper = offset(lower, 0, 1, 0);
    // Both cells are tested before anything is written, so a door is not left half placed. The
    // null test on placer must come before object_is_player.
    if (!replaceable_at(lower) || !replaceable_at(upper) || !placer || !platform::object_is_player(placer))
        return stack;
    const std::string placer_name = platform::object_player_name(placer);
    // One protected cell of the two is enough to refuse; the first one found is reported and the
    // loop ends there.
    for (const Position& p : {lower, upper}) {
        if (platform::is_protected_for(p, placer_name)) {
            platform::report_protection_violation(p, placer_name);
            return stack;
        }
    }

    const int facing = platform::facedir_from_direction(platform::look_direction(placer));
    // The mask keeps the index within the four table entries. With facing 0 and the door at x =
    // 10, the cell looked at is x = 9.
    const Position side = offset(lower, side_dx[facing & 3], 0, side_dz[facing & 3]);
    // The text ends before the variant digit, so a lower half of either variant counts. Next to a
    // doors:door_wood_b_1 the new wooden door becomes variant 2, which gives a mirrored pair.
    const bool beside_own_kind = platform::read_node(side).name.find(name + "_b_") != std::string::npos;
    const int variant = beside_own_kind ? 2 : 1;
    platform::write_node(lower, {name + Half{true, variant}.suffix(), 0, static_cast<std::uint8_t>(facing)});
    platform::write_node(upper, {name + Half{false, variant}.suffix(), 0, static_cast<std::uint8_t>(facing)});

    if (owner_only) {
        const std::string owner = platform::object_player_name(placer);
        // Both halves carry the owner, because check_player_priv looks at the clicked half and at
        // its partner.
        for (const Position& p : {lower, upper}) {
            const platform::NodeMeta meta = platform::node_meta(p);
            platform::set_text(meta, "doors_owner", owner);
            platform::set_text(meta, "info_text", "Owned by " + owner);
        }
    }
    // An unset creative_mode counts as off, so the item is used up.
    if (!platform::read_setting_bool("creative_mode").value_or(false)) platform::take_from_stack(stack);
    return stack;
}

// The new Facing of both halves, from the partner's param2, by the variant clicked.
int turned_facing(int variant, int partner_param2) {
    // Keeps the table lookup in range; any other param2 turns the door to 0.
    if (partner_param2 < 0 || partner_param2 > 3) return 0;
    return variant == 1 ? turned_from_1[partner_param2] : turned_from_2[partner_param2];
}

// Flips both halves to the other variant. Facing 0 on variant 1 becomes facing 1 on variant 2, and
// the next click looks up turned_from_2[1] = 0, which restores the first state. Without a partner
// of the same variant nothing changes.
void toggle(const std::string& name, const Half& clicked, const Position& pos) {
    const Position other = offset(pos, 0, clicked.bottom ? 1 : -1, 0);
    const Half partner{!clicked.bottom, clicked.variant};
    const NodeRecord partner_node = platform::read_node(other);
    if (partner_node.name != name + partner.suffix()) return;
    // Computed once, from the partner as it was before the swaps, so both halves end with the same
    // facing even if they differed before.
    const int facing = turned_facing(clicked.variant, partner_node.param2);
    const int to = clicked.variant == 1 ? 2 : 1;
    // The metadata must survive the swap: it holds doors_owner, without which the owner of an
    // owner-only door would be refused at the next click.
    platform::swap_node_keep_meta(
        other, {name + Half{partner.bottom, to}.suffix(), partner_node.param1, static_cast<std::uint8_t>(facing)});
    platform::swap_node_keep_meta(pos, {name + Half{clicked.bottom, to}.suffix(), platform::read_node(pos).param1,
                                        static_cast<std::uint8_t>(facing)});
}

std::vector<platform::TextureSpec> half_textures(const std::vector<platform::TextureSpec>& tiles, int variant) {
    // Both entries are required; at() throws std::out_of_range when a list has fewer than two.
    const platform::TextureSpec front = tiles.at(0), side = tiles.at(1);
    // The texture modifier flips the picture left to right. The two variants use the same pair of
    // pictures on the last two faces, in swapped order.
    const platform::TextureSpec mirrored = front.name + "^[transformfx";
    if (variant == 1) return {side, side, side, side, front, mirrored};
    return {side, side, side, side, mirrored, front};
}

platform::NodeDef half_node(const std::string& name, const DoorDef& def, const Half& half) {
    platform::NodeDef node;
    node.face_textures = half_textures(half.bottom ? def.tiles_bottom : def.tiles_top, half.variant);
    node.param1_mode = "light";
    node.param2_mode = "facedir";
    node.draw_kind = "nodebox";
    // The box fields are read without a test, so register_door has to fill them before it calls
    // this.
    node.node_box = platform::BoxSpec{"fixed", half.bottom ? *def.node_box_bottom : *def.node_box_top, {}, {}, {}};
    node.selection_box =
        platform::BoxSpec{"fixed", half.bottom ? *def.selection_box_bottom : *def.selection_box_top, {}, {}, {}};
    // Either half yields the door item, not the half node itself.
    node.drop = name;
    node.groups = def.groups;
    const bool owner_only = def.only_placer_can_open;
    // The handlers capture copies, since def belongs to the caller and may be gone when a player
    // clicks.
    node.allow_dig = [name, half, owner_only](const Position& pos, ObjectHandle player) {
        return check_player_priv(name, half, owner_only, pos, player);
    };
    node.on_right_click = [name, half, owner_only](const Position& pos, const NodeRecord&, ObjectHandle clicker,
                                                   const StackValue&) -> std::optional<StackValue> {
        if (check_player_priv(name, half, owner_only, pos, clicker)) toggle(name, half, pos);
        return std::nullopt;
    };
    node.on_dug = [name, half](const Position& pos, const NodeRecord&, const platform::NodeMetaSnapshot&,
                               ObjectHandle) {
        // The name is checked first, so digging one half does not clear an unrelated node above or
        // below it.
        const Position other = offset(pos, 0, half.bottom ? 1 : -1, 0);
        if (platform::read_node(other).name == name + Half{!half.bottom, half.variant}.suffix())
            platform::clear_node(other);
    };
    return node;
}

}  // namespace

void DoorsTable::register_door(const std::string& name, DoorDef& def) const {
    for (auto* boxes : {&def.node_box_bottom, &def.node_box_top, &def.selection_box_bottom, &def.selection_box_top})
        if (!*boxes) *boxes = std::vector<platform::Box>{front_slab};
    // Must precede the half_node calls, which copy def.groups into the nodes. The item defined
    // below is given no groups here. The caller's DoorDef keeps the change.
    def.groups.set("not_in_creative_inventory", 1);

    platform::ItemDef item;
    item.description = def.description;
    item.inventory_image = def.inventory_image;
    const bool owner_only = def.only_placer_can_open;
    item.on_place = [name, owner_only](StackValue stack, ObjectHandle placer, const platform::PointedTarget& target) {
        return place_door(name, owner_only, std::move(stack), placer, target);
    };
    platform::define_craft_item(name, std::move(item));
    for (const Half& half : {Half{true, 1}, Half{false, 1}, Half{true, 2}, Half{false, 2}})
        platform::define_node(name + half.suffix(), half_node(name, def, half));
}

}  // namespace mods
