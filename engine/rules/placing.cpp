/*
 * Puts node items into the world. place_item either hands the click to the pointed node's own
 * handler or passes it on to place_node, and place_rotated also ends there, with a param2 worked
 * out from the two pointed positions. place_node checks place, protection and support before it
 * writes, and each refusal returns the stack unchanged. After the write the callbacks run, the
 * neighbours are updated, and one item is taken unless a callback asked to keep it.
 */
#include "engine/rules/placing.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/content/registry.hpp"
#include "engine/core/contained_handlers.hpp"
#include "engine/core/server.hpp"
#include "engine/core/protection.hpp"
#include "engine/inventory/stack_ops.hpp"
#include "engine/map/facing.hpp"
#include "engine/map/node_access.hpp"
#include "engine/objects/object_access.hpp"
#include "engine/world/node_updates.hpp"

namespace engine {

namespace {

using platform::NodeDef;
using platform::NodeRecord;
using platform::Position;
using platform::StackValue;

// The axis (0 x, 1 y, 2 z) along which the offset is largest, and its sign.
struct AxisStep {
    int axis;
    bool positive;
};

// Ties go to y, then x: an offset of (1, 1, 0) gives axis 1, positive. A zero offset gives axis 1,
// negative.
AxisStep main_axis(const platform::Vector& d) {
    const double ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    if (ay >= ax && ay >= az) return {1, d.y > 0};
    if (ax >= az) return {0, d.x > 0};
    return {2, d.z > 0};
}

const NodeDef& def_of(Registry& registry, const std::string& name) {
    const NodeDef* def = registry.node(name);
    return def ? *def : registry.unknown_node_def();
}

// An empty record (the place is not loaded) and "ignore" both count as not replaceable, so nothing
// is written over them.
bool replaceable(Registry& registry, const std::optional<NodeRecord>& node) {
    return node && node->name != "ignore" && def_of(registry, node->name).replaceable;
}

// Where an "attached_node" hangs: the neighbour on its wall side, or the one below.
Position support_of(const NodeDef& def, const Position& pos, int param2) {
    if (def.param2_mode == "wallmounted") {
        static constexpr Position offsets[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        // param2 indexes the table, 0 hanging from the node above and 1 from the one below; the
        // clamp keeps values up to 255 inside its six entries, so 9 reads entry 5.
        return pos + offsets[std::clamp(param2, 0, 5)];
    }
    return pos + Position{0, -1, 0};
}

bool attachable(Server& server, const NodeDef& def, const Position& pos, int param2) {
    if (!def.groups.has("attached_node")) return true;
    return def_of(server.registry(), read_node(server, support_of(def, pos, param2)).name).walkable;
}

int param2_for(Server& server, const NodeDef& def, platform::ObjectHandle placer,
               const platform::PointedTarget& pointed, const Position& place_at, std::optional<int> given) {
    // Kept within a byte, since place_node casts the result to std::uint8_t.
    if (given) return std::clamp(*given, 0, 255);
    // Without a placer there is no direction to face, so a facedir node falls through to 0.
    if (def.param2_mode == "facedir" && placer)
        return facing_from_direction(place_at - object_position(server.objects(), placer), false);
    if (def.param2_mode == "wallmounted") return wall_side_toward(pointed.above, pointed.under);
    return 0;
}

}  // namespace

platform::WallSide wall_side_toward(const Position& above, const Position& under) {
    const AxisStep step = main_axis(under - above);
    // With above (0, 1, 0) and under (0, 0, 0) the step is axis 1, negative, hence side 1, which
    // support_of maps back to the node below. The two tables must stay in step.
    static constexpr platform::WallSide sides[3][2] = {{3, 2}, {1, 0}, {5, 4}};  // [axis][positive]
    return sides[step.axis][step.positive ? 1 : 0];
}

platform::Facing facing_away_from(const Position& under, const Position& above) {
    const AxisStep step = main_axis(above - under);
    // An above minus under of (1, 0, 0) gives axis 0, positive, hence 12; both vertical cases give
    // 0.
    static constexpr platform::Facing facings[3][2] = {{16, 12}, {0, 0}, {8, 4}};  // axis * 4, rotation 0
    return facings[step.axis][step.positive ? 1 : 0];
}

PlaceOutcome place_node(Server& server, const StackValue& stack, platform::ObjectHandle placer,
                        const platform::PointedTarget& pointed, std::optional<int> param2) {
    if (pointed.kind != platform::PointedTarget::Kind::node) return {stack, false};
    if (pointed.above == pointed.under) throw std::logic_error("pointed_thing.above and under are the same!");
    auto& registry = server.registry();
    const NodeDef* def = stack.empty() ? nullptr : registry.node(stack.name);
    if (!def) return {stack, false};

    Position place_at = pointed.under;
    auto old = read_node_if_loaded(server, place_at);
    if (!replaceable(registry, old)) {
        place_at = pointed.above;
        old = read_node_if_loaded(server, place_at);
        if (!replaceable(registry, old)) return {stack, false};
    }

    if (placer) {
        const std::string name = object_player_name(server.objects(), placer);
        if (is_protected_for(server, place_at, name)) {
            report_protection_violation(server, place_at, name);
            return {stack, false};
        }
    }

    // Built before the support check, which needs the final param2 to know which neighbour to look
    // at.
    const NodeRecord placed{def->name, 0,
                            static_cast<std::uint8_t>(param2_for(server, *def, placer, pointed, place_at, param2))};
    if (!attachable(server, *def, place_at, placed.param2)) return {stack, false};
    const auto on_placed = def->on_placed;                             // copies: callbacks may redefine the node
    if (!write_node(server, place_at, placed)) return {stack, false};  // a callback unloaded the place
    // Set before the callbacks run and only while empty, so a node that a callback places through
    // here does not replace the first position.
    if (auto& last = server.module_table<LastPlacement>(); !last.pos) last.pos = place_at;

    // Each handler on its own: one that fails neither stops the others nor keeps the item.
    bool keep_item = false;
    if (on_placed)
        server.guarded(("on_placed of " + placed.name).c_str(),
                       [&] { keep_item = on_placed(place_at, placer, stack, pointed); });
    // `old` holds a value here, because an empty one was refused above.
    run_each_contained(server, server.hooks().node_placed, "on_node_placed handler", [&](const auto& handler) {
        if (handler(place_at, placed, placer, *old, stack)) keep_item = true;
    });
    update_nodes_around(server, place_at);

    StackValue left = stack;
    if (!keep_item) take_from_stack(left, 1);
    return {left, true};
}

PlaceOutcome place_item(Server& server, const StackValue& stack, platform::ObjectHandle placer,
                        const platform::PointedTarget& pointed, std::optional<int> param2) {
    if (pointed.kind == platform::PointedTarget::Kind::node && pointed.above == pointed.under)
        throw std::logic_error("pointed_thing.above and under are the same!");
    if (pointed.kind == platform::PointedTarget::Kind::node && placer &&
        !player_controls(server.objects(), placer).sneak) {
        const NodeRecord under = read_node(server, pointed.under);
        // A copy of the handler is called, so it stays whole even if the call redefines the node.
        if (const auto on_right_click = def_of(server.registry(), under.name).on_right_click) {
            // An empty answer means the stack is unchanged; false is returned even if the handler
            // placed something.
            auto answer = on_right_click(pointed.under, under, placer, stack);
            return {answer ? *answer : stack, false};
        }
    }
    return place_node(server, stack, placer, pointed, param2);
}

StackValue place_rotated(Server& server, const StackValue& stack, platform::ObjectHandle placer,
                         const platform::PointedTarget& pointed) {
    if (pointed.kind != platform::PointedTarget::Kind::node) return stack;
    if (pointed.above == pointed.under) throw std::logic_error("pointed_thing.above and under are the same!");
    return place_node(server, stack, placer, pointed, facing_away_from(pointed.under, pointed.above)).first;
}

}  // namespace engine
