// The place and dig services that keep the signal right as circuit nodes come and go, and the
// overheat counter of fast-switching devices.
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

using platform::NodeRecord;
using platform::Position;

// Brings a newly placed node in line with the circuit around it. A lit receptor powers its
// neighbours, a conductor takes up or loses power, and an effector is told its starting state.
void on_placenode(const Position& pos, const NodeRecord& node) {
    if (is_receptor_on(node.name)) receptor_on(pos, receptor_get_rules(node));
    if (is_conductor(node.name)) {
        // The node as it stands now: a flat wire has already taken its shape.
        const NodeRecord now = platform::read_node(pos);
        // Falls back to the placed record if the node standing there is no longer a conductor, so
        // the rules and the off twin come from a conductor.
        const NodeRecord& conductor = is_conductor(now.name) ? now : node;
        // The conductor is turned on first, then passes the signal along its own rules, which
        // joins up wires that the new piece bridges.
        if (is_powered(pos)) {
            turnon(pos);
            receptor_on(pos, conductor_get_rules(conductor));
        } else if (is_conductor_on(conductor)) {
            // A conductor placed in its on state without a source would stay lit, so it is swapped
            // to its off twin with params and metadata kept.
            if (const auto off = get_conductor_off(conductor))
                platform::swap_node_keep_meta(pos, {*off, conductor.param1, conductor.param2});
        }
    }
    if (is_effector(node.name)) {
        const auto rules = effector_get_rules(node);
        const auto& state = zintra().state;
        if (is_powered(pos)) {
            changesignal(pos, node, ChangeInput(*rules), state.on, 1);
            activate(pos, node, std::nullopt, 1);
        } else {
            changesignal(pos, node, ChangeInput(*rules), state.off, 1);
            deactivate(pos, node, std::nullopt, 1);
        }
    }
}

// Works from the record handed in, since the rules must be those of the node that was dug.
// Whatever it was feeding is told that this source is gone.
void on_dignode(const Position& pos, const NodeRecord& node) {
    if (is_conductor_on(node)) receptor_off(pos, conductor_get_rules(node));
    else if (is_receptor_on(node.name)) receptor_off(pos, receptor_get_rules(node));
}

// Counts one switch and returns true once the count reaches OVERHEAT_MAX. With 18 stored the call
// writes 19, queues a cooldown and returns false; with 19 stored it writes 20, queues nothing and
// returns true.
bool do_overheat(const Position& pos) {
    const auto meta = platform::node_meta(pos);
    const auto heat = platform::get_integer(meta, "heat") + 1;
    platform::set_integer(meta, "heat", heat);
    if (heat < OVERHEAT_MAX) {
        zintra().queue.add_action(pos, QueueFunction::cooldown, {}, 1, std::nullopt, 0);
        return false;
    }
    return true;
}

}  // namespace mods::zintra

namespace mods::duvidiz_files {

void services() {
    using platform::NodeRecord;
    using platform::Position;
    zintra::zintra().queue.add_function(zintra::QueueFunction::cooldown,
                                        [](const Position& pos, const zintra::QueueParams&) {
                                            // The node may have been unloaded or replaced while
                                            // the action waited, so the heat is lowered only on a
                                            // loaded node still in the overheat group, and not
                                            // below zero.
                                            const auto node = platform::read_node_if_loaded(pos);
                                            if (!node || platform::item_group_rating(node->name, "overheat") == 0)
                                                return;
                                            const auto meta = platform::node_meta(pos);
                                            const auto heat = platform::get_integer(meta, "heat");
                                            if (heat > 0) platform::set_integer(meta, "heat", heat - 1);
                                        });
    platform::on_node_placed([](const Position& pos, const NodeRecord& node, platform::ObjectHandle, const NodeRecord&,
                                const platform::StackValue&) {
        zintra::on_placenode(pos, node);
        return false;
    });
    platform::on_node_dug(
        [](const Position& pos, const NodeRecord& node, platform::ObjectHandle) { zintra::on_dignode(pos, node); });
}

}  // namespace mods::duvidiz_files
