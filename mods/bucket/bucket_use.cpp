/*
 * Moves liquid between the world and buckets. The fill level travels with it: taking stores it as
 * the bucket's metadata text, and pouring reads it back and turns it into a node. Both ways run
 * their checks first, ask the protection test last and only then write the node, so a refusal
 * changes neither the world nor the bucket. Finite liquids decide whether flowing nodes can be
 * taken and whether levels add up.
 */
#include "mods/bucket/bucket_use.hpp"

#include <charconv>

#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::bucket_parts {

namespace {

using platform::NodeRecord;
using platform::Position;
using platform::StackValue;

bool finite_liquids() { return platform::read_setting_bool("liquid_finite").value_or(false); }

// The fill level a full bucket's text holds: a whole number 0..LIQUID_MAX, anything else
// counting as a full bucket.
int fullness_of(const StackValue& stack) {
    // The whole text must be a number: "5" gives 5, while "", "5x" and "9" all give 8.
    const std::string text = platform::stack_meta_text(stack);
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return LIQUID_MAX;
    return level >= 0 && level <= LIQUID_MAX ? level : LIQUID_MAX;
}

const platform::NodeDef* loaded_def(const Position& pos, NodeRecord& node) {
    // When the position is not loaded, the result is null and the caller's node stays untouched.
    // An undefined node also gives null, but is stored in node.
    const auto read = platform::read_node_if_loaded(pos);
    if (!read) return nullptr;
    node = *read;
    return platform::lookup_node_def(node.name);
}

void pour_at(const LiquidRecord& liquid, const Position& pos, const NodeRecord& there, int fullness) {
    // Without finite liquids the result is a source whatever the level, which is only kept in
    // param2.
    if (!finite_liquids()) {
        platform::write_node(pos, {liquid.source, 0, static_cast<std::uint8_t>(fullness)});
        return;
    }
    // Levels add up on the same liquid: a bucket of 2 on a flow of 3 gives a flow of 5, and 6 on 3
    // reaches 9 and becomes a source of 8. On a source it stays a source; on other nodes the
    // bucket's own level counts.
    if (there.name == liquid.flowing) fullness += there.param2;
    else if (there.name == liquid.source) fullness = LIQUID_MAX;
    if (fullness >= LIQUID_MAX) platform::write_node(pos, {liquid.source, 0, LIQUID_MAX});
    else platform::write_node(pos, {liquid.flowing, 0, static_cast<std::uint8_t>(fullness)});
}

}  // namespace

bool check_protection(const Position& pos, const std::string& name, const std::string& action) {
    // True means refused, so callers stop on true.
    if (!platform::is_protected_for(pos, name)) return false;
    platform::write_log("action", (name.empty() ? std::string("A mod") : name) + " tried to " + action +
                                      " at protected position " + platform::position_text(pos) + " with a bucket");
    platform::report_protection_violation(pos, name);
    return true;
}

std::optional<StackValue> take(StackValue, platform::ObjectHandle user, const platform::PointedTarget& target) {
    if (target.kind != platform::PointedTarget::Kind::node) return std::nullopt;
    const NodeRecord node = platform::read_node(target.under);
    const auto& liquids = bucket().liquids;
    const auto found = liquids.find(node.name);
    if (found == liquids.end() || !found->second.itemname) return std::nullopt;
    const LiquidRecord& liquid = found->second;
    const bool is_source = node.name == liquid.source;
    // Flowing liquid can be taken only when liquids are finite; a source can be taken in both
    // cases.
    if (!is_source && !(node.name == liquid.flowing && finite_liquids())) return std::nullopt;
    if (check_protection(target.under, platform::object_player_name(user), "take " + node.name)) return std::nullopt;

    platform::write_node(target.under, {"air"});
    StackValue full = platform::make_stack(*liquid.itemname);
    // Uses the node as read before it became air: 8 for a source, the flow's own level otherwise.
    platform::set_stack_meta_text(full, std::to_string(is_source ? LIQUID_MAX : node.param2));
    return full;
}

std::optional<StackValue> pour(const LiquidRecord& liquid, StackValue stack, platform::ObjectHandle user,
                               const platform::PointedTarget& target) {
    if (target.kind != platform::PointedTarget::Kind::node) return std::nullopt;
    NodeRecord pointed;
    const platform::NodeDef* pointed_def = loaded_def(target.under, pointed);
    // A node with its own right-click handler goes first, unless the player sneaks. If the handler
    // returns no stack, the full bucket is kept.
    if (pointed_def && pointed_def->on_right_click && user && !platform::player_controls(user).sneak) {
        const auto on_right_click = pointed_def->on_right_click;
        return on_right_click(target.under, pointed, user, stack).value_or(stack);
    }
    const int fullness = fullness_of(stack);

    Position at = target.under;
    NodeRecord there = pointed;
    // The pointed node is filled when it is replaceable, otherwise the cell in front of it. Here
    // loaded_def also refreshes there, so that pour_at sees the node it will really replace. If
    // neither will do, the bucket stays full.
    if (!pointed_def || !pointed_def->replaceable) {
        at = target.above;
        const platform::NodeDef* above_def = loaded_def(at, there);
        if (!above_def || !above_def->replaceable) return std::nullopt;
    }
    if (check_protection(at, user ? platform::object_player_name(user) : "", "place " + liquid.source))
        return std::nullopt;
    pour_at(liquid, at, there, fullness);
    return platform::make_stack("bucket:bucket_empty");
}

}  // namespace mods::bucket_parts
