// The delayer: repeats its input on its output after 0.1, 0.3, 0.5 or 1 s; a punch picks the delay.
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz_delayer/delayer.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

// Passes a signal from its input side to its output side after a wait, using four pairs of off and
// on nodes, one pair per delay. The effector on the input side calls delayer_activate or
// delayer_deactivate, and both go through delayer_change, which swaps the node to its twin at once
// and queues the output change for later. The delay and the twin's name come from the Delayer
// record on the node's definition, so at run time the node name is enough to find them. Input and
// output start as opposite offsets and are turned by the same param2.
RuleList delayer_get_output_rules(const platform::NodeRecord& node) {
    return turned_left(offsets({{0, 0, 1}}), node.param2 % 4 + 1);
}

// Must turn by the same amount as the output rules, or the two ends would no longer lie opposite
// each other. The remainder keeps the facedir's rotation, 0 to 3, and drops its axis part, so
// turned_left gets 1 to 4: param2 6 gives 6 % 4 + 1 = 3.
RuleList delayer_get_input_rules(const platform::NodeRecord& node) {
    return turned_left(offsets({{0, 0, -1}}), node.param2 % 4 + 1);
}

namespace {
// Gives null for an unregistered name, so callers must test the result. Otherwise the pointer
// belongs to the registered definition and is not a copy.
const Delayer* delayer_of(const std::string& name) {
    const auto* def = platform::lookup_node_def(name);
    return def ? def->own.get<Delayer>() : nullptr;
}

void delayer_change(const platform::Position& pos, const platform::NodeRecord& node, bool on) {
    const Delayer* d = delayer_of(node.name);
    if (!d) return;
    const Delayer fields = *d;  // the swap below must not read a replaced definition
    // Each definition fills in just one of the two names: off nodes hold delayer_onstate, lit
    // nodes delayer_offstate. So `on` must be the opposite of the node's present state, or the
    // name handed to swap_to is empty.
    swap_to(pos, node, on ? fields.delayer_onstate : fields.delayer_offstate);
    // The node already shows its new state here, while the output follows delayer_time seconds
    // later. The output rules are worked out now, so the queued action carries the facing the node
    // had when its input changed.
    zintra().queue.add_action(pos, on ? QueueFunction::receptor_on : QueueFunction::receptor_off,
                              {rules_to_value(delayer_get_output_rules(node))}, fields.delayer_time);
}
}  // namespace

void delayer_activate(const platform::Position& pos, const platform::NodeRecord& node) {
    delayer_change(pos, node, true);
}
void delayer_deactivate(const platform::Position& pos, const platform::NodeRecord& node) {
    delayer_change(pos, node, false);
}

}  // namespace zintra

void load_duvidiz_delayer() {
    using namespace zintra;
    // Indexed by the node's number less one: delayer 1 waits 0.1 s and delayer 4 waits 1 s.
    const double times[] = {0.1, 0.3, 0.5, 1.0};
    const double s = 1.0 / 16;
    // Heights in 64ths give steps finer than a sixteenth: -7 * s is -28/64, so a top at -26/64
    // stands half a sixteenth above the base plate and one at -27/64 a quarter.
    const std::vector<platform::Box> boxes{
        {-6 * s, -8 * s, -6 * s, 6 * s, -7 * s, 6 * s},       {-2 * s, -7 * s, -4 * s, 2 * s, -26.0 / 64, -3 * s},
        {-3 * s, -7 * s, -3 * s, 3 * s, -26.0 / 64, -2 * s},  {-4 * s, -7 * s, -2 * s, 4 * s, -26.0 / 64, 2 * s},
        {-3 * s, -7 * s, 2 * s, 3 * s, -26.0 / 64, 3 * s},    {-2 * s, -7 * s, 3 * s, 2 * s, -26.0 / 64, 4 * s},
        {-6 * s, -7 * s, -6 * s, -4 * s, -27.0 / 64, -4 * s}, {-8 * s, -8 * s, -1 * s, -6 * s, -7 * s, 1 * s},
        {6 * s, -8 * s, -1 * s, 8 * s, -7 * s, 1 * s}};
    const auto name = [](bool on, int i) {
        return "duvidiz_delayer:delayer_" + std::string(on ? "on_" : "off_") + std::to_string(i);
    };
    for (int i = 1; i <= 4; ++i) {
        TwinNodes twins({name(false, i), name(true, i)});
        platform::NodeDef& def = twins.common;
        def.draw_kind = "nodebox";
        def.walkable = true;
        def.param1_mode = "light";
        def.param2_mode = "facedir";
        def.passes_sunlight = true;
        def.ground_content = true;
        def.drop = name(false, 1);
        def.selection_box = fixed_boxes({{-8 * s, -8 * s, -8 * s, 8 * s, -6 * s, 8 * s}});
        def.node_box = fixed_boxes(boxes);
        def.groups = {{"bendy", 2}, {"snappy", 1}, {"dig_immediate", 2}};
        def.description = "You hacker you";
        twins.item_description = "Delayer";
        twins.drop = name(false, 1);  // every delay drops the first
        // Captures the loop's locals by reference, so it may run only while this pass of the loop
        // is alive. The punch handler set inside it is kept in the definition and therefore copies
        // `next` instead.
        twins.each = [&](platform::NodeDef& state, bool lit) {
            const std::string st = state_word(lit);
            state.face_textures = {"duvidiz_delayer_" + st + "_" + std::to_string(i) + ".png",
                                   "duvidiz_delayer_bottom.png",
                                   "duvidiz_delayer_ends_" + st + ".png",
                                   "duvidiz_delayer_ends_" + st + ".png",
                                   "duvidiz_delayer_sides_" + st + ".png",
                                   "duvidiz_delayer_sides_" + st + ".png"};
            Delayer fields;
            fields.delayer_time = times[i - 1];
            if (lit) {
                fields.delayer_offstate = name(false, i);
            } else {
                state.inventory_image = "duvidiz_delayer_off_1.png";
                state.wield_image = "duvidiz_delayer_off_1.png";
                // Off nodes 2 to 4 stay out of the creative inventory, since a player gets them by
                // punching a placed delayer.
                if (i > 1) state.groups.set("not_in_creative_inventory", 1);
                state.sounds = default_().node_sound_stone_defaults();
                fields.delayer_onstate = name(true, i);
            }
            state.own.set(fields);
            // The remainder wraps the cycle: 1 goes to 2, 2 to 3, 3 to 4, and 4 % 4 + 1 leads back
            // to 1. `lit` is passed on unchanged, so a punch alters the delay but not the state.
            const std::string next = name(lit, i % 4 + 1);
            state.on_punch = [next](const platform::Position& pos, const platform::NodeRecord& node,
                                    platform::ObjectHandle) { swap_to(pos, node, next); };
        };
        // Each twin reacts only to the change it can make: the off twin to a signal arriving, the
        // lit twin to one leaving. This matches the one twin name its Delayer record holds, which
        // delayer_change relies on.
        twins.roles = [](bool lit) {
            Effector effector;
            effector.rules = RulesFn(delayer_get_input_rules);
            if (lit) {
                effector.action_off = [](const platform::Position& pos, const platform::NodeRecord& node, const Rule&) {
                    delayer_deactivate(pos, node);
                };
            } else {
                effector.action_on = [](const platform::Position& pos, const platform::NodeRecord& node, const Rule&) {
                    delayer_activate(pos, node);
                };
            }
            return Duvidiz{receptor(lit, RulesFn(delayer_get_output_rules)), std::move(effector), {}};
        };
        define_twin_nodes(twins);
    }
    mods::recipes::shaped(name(false, 1), {{"duvidiz_torch:zintra_torch_on", "group:zintra_conductor_craftable",
                                            "duvidiz_torch:zintra_torch_on"},
                                           {"default:cobble", "default:cobble", "default:cobble"}});
}

}  // namespace mods
