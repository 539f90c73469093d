// The sixteen microcontroller types by driven ports, their form with its presets, programming,
// the input-change run with its heat count, placing, digging and the recipe.
#include <array>

#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz_microcontroller/microcontroller.hpp"
#include "mods/master-zintra/program_runs.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"

namespace mods::microcontroller {

using platform::Position;
using zintra::Rule;
using zintra::RuleList;
using zintra::ports::PortStates;

namespace {

using zintra::gate_ports::from_bits;
using zintra::gate_ports::port_bit;
using zintra::gate_ports::port_letters;
using zintra::gate_ports::port_rule;

// The rules of the ports whose bit in `bits` equals `driven`, with or without their letters.
RuleList port_rules(int bits, bool driven, bool lettered) {
    // Splits the four ports by their bit: with bits = 5 (binary 0101), driven = true picks ports 0
    // and 2, and driven = false picks 1 and 3. The two calls for one value therefore never share a
    // port, and bits = 0 with driven = true gives an empty list.
    zintra::RuleVec rules;
    for (int i = 0; i < 4; ++i) {
        if (((bits >> i) & 1) != int(driven)) continue;
        rules.push_back(port_rule(i, lettered));
    }
    return RuleList::flat(std::move(rules));
}

// One preset button. The field name is what the submitted form reports when the button is pressed,
// so it must differ from "code" and from the other presets' fields.
struct Preset {
    const char* field;
    const char* label;
    const char* code;
};
constexpr Preset presets[] = {
    {"band", "AND", "sbi(C, A&B) :A and B are inputs, C is output"},
    {"bxor", "XOR", "sbi(C, A~B) :A and B are inputs, C is output"},
    {"bnot", "NOT", "sbi(B, !A) :A is input, B is output"},
    {"bnand", "NAND", "sbi(C, !A|!B) :A and B are inputs, C is output"},
    {"btflop", "T-Flop",
     "if(A)sbi(1,1);if(!A&#1)sbi(B,!B)sbi(1,0); if(C)off(B,1); :A is input, B is output (Q), C is reset, toggles "
     "with falling edge"},
    {"brsflop", "RS-Flop", "if(A)on(C);if(B)off(C); :A is S (Set), B is R (Reset), C is output (R dominates)"},
};

std::string form_text(const std::string& code) {
    // The program is escaped because it may hold characters such as ";" and "," which separate the
    // parts of the form text.
    std::string form = "size[9,2.5]field[0.256,-0.2;9,2;code;Code:;" + platform::escape_form_text(code) + "]";
    double x = 0;
    for (const auto& p : presets) {
        // Cutting to four characters keeps two decimals, as in "1.25", for any x below 10. The six
        // buttons start at 0 to 6.25, so the last one ends at 7.75, inside the form's width of 9.
        form += "button[" + std::to_string(x).substr(0, 4) + ",0.6;1.5,3;" + p.field + ";" + p.label + "]";
        x += 1.25;
    }
    return form + "button_exit[3.5,1;2,3;program;Program]";
}

// Gives a new node an empty program and a zeroed eeprom. A pushed row calls this at the new place
// before importing the carried metadata, so a moved microcontroller does not end up with these
// blank values.
void on_created(const Position& pos) {
    const auto meta = platform::node_meta(pos);
    platform::set_text(meta, "code", "");
    platform::set_text(meta, "form", form_text(""));
    platform::set_text(meta, "info_text", "Unprogrammed Microcontroller");
    platform::set_text(meta, "eeprom", std::string(EEPROM_SIZE + 1, '0'));
}

// Stores the submitted program, clears the state left by the old one and runs the new one. The
// metadata is written before the run because run_yc reads the program back from there.
void on_form_submit(const Position& pos, const std::string&, const platform::NodeFormFields& fields,
                    platform::ObjectHandle who) {
    std::optional<std::string> code;
    if (const auto it = fields.find("code"); it != fields.end()) code = it->second;
    // Looked at after the text field, so a pressed preset replaces whatever text was submitted
    // along with it.
    for (const auto& p : presets)
        if (fields.count(p.field)) code = p.code;
    // With neither a text nor a preset there is nothing to store, and the running program keeps
    // its ports and eeprom.
    if (!code) return;
    // A program text longer than a run accepts is refused whole: nothing of it is stored.
    if (code->size() > max_program_size) {
        const std::string answer = "The program is too long (" + std::to_string(code->size()) + " bytes, at most " +
                                   std::to_string(max_program_size) + "); it was not stored";
        // A submitter who is not a player has no chat to answer in, so the refusal goes to the
        // console.
        if (platform::object_is_player(who)) platform::send_chat_to_player(platform::object_player_name(who), answer);
        else platform::console_line(answer);
        return;
    }
    const auto meta = platform::node_meta(pos);
    platform::set_text(meta, "code", *code);
    platform::set_text(meta, "form", form_text(*code));
    // Ports and eeprom are cleared before the first run, so the new program does not start from
    // what the old one left.
    yc_reset(pos);
    zintra::programs::run_now([pos] { update_yc(pos); });
}

}  // namespace

// The digits run from d down to a, so ports a and c driven give the prefix followed by "0101". The
// node's name thus carries its output state.
std::string node_name(const PortStates& driven) {
    return std::string(node_prefix) + (driven.d ? "1" : "0") + (driven.c ? "1" : "0") + (driven.b ? "1" : "0") +
           (driven.a ? "1" : "0");
}

// Brings the node to the given output state and signals just the ports that changed. The old
// states are fetched before the swap so that the loop can compare them with the new ones; where
// none can be read, nothing happens.
void yc_action(const Position& pos, const PortStates& driven) {
    const auto before = zintra::ports::yc_get_virtual_portstates(pos);
    if (!before) return;
    const auto node = platform::read_node(pos);
    const std::string name = node_name(driven);
    // The swap keeps the metadata, and with it the program and eeprom. It comes before the
    // signals, so a neighbour that reacts finds the node already in its new state.
    if (name != node.name) platform::swap_node_keep_meta(pos, {name, node.param1, node.param2});
    for (int i = 0; i < 4; ++i) {
        const bool now = port_bit(driven, i);
        if (now == port_bit(*before, i)) continue;
        // The type that drives a single port has a rule list with just that port, registered in
        // define_nodes. Going from "0001" to "0101" thus signals with the list of "0100" and
        // leaves port a alone.
        const auto rules = zintra::get_rules(node_name(from_bits(1 << i)));
        now ? zintra::receptor_on(pos, rules) : zintra::receptor_off(pos, rules);
    }
}

// Turns every driven port off and clears the stored run state. The program and its form stay as
// they are.
void yc_reset(const Position& pos) {
    yc_action(pos, {});
    const auto meta = platform::node_meta(pos);
    platform::set_integer(meta, "afterid", 0);
    platform::set_text(meta, "eeprom", std::string(EEPROM_SIZE + 1, '0'));
}

namespace {

// Counts a run's heat; an overheated microcontroller is gone, dropped as an item.
bool yc_overheat(const Position& pos) {
    if (!zintra::do_overheat(pos)) return false;
    platform::clear_node(pos);
    // The node is already gone when this fires, so the turn-off goes out by the flat rules,
    // whichever ports were driven.
    platform::call_later(0.2, [pos] { zintra::receptor_off(pos, zintra::zintra().rules.flat); });
    // Dropped in the all-off type, the same item that digging gives.
    platform::spawn_dropped_item(pos, std::string(node_prefix) + "0000");
    return true;
}

// Runs the stored program once and shows in the info text whether it was valid, followed by the
// prepared code. It counts no heat; the callers do that first.
void run_yc(const Position& pos) {
    const auto meta = platform::node_meta(pos);
    const std::string code = prepare_code(platform::get_text(meta, "code"));
    const bool ok = yc_parsecode(code, pos);
    platform::set_text(meta, "info_text", (ok ? "Working Microcontroller\n" : "Code not valid!\n") + code);
}

bool is_microcontroller(const Position& pos) {
    const auto node = platform::read_node_if_loaded(pos);
    // Testing the prefix accepts all sixteen types, since the name may change with the ports while
    // a run waits. A position that is not loaded counts as no microcontroller.
    return node && node->name.starts_with(node_prefix);
}

// An input change's run: its heat counts now, the run itself within the step's time for
// programs; a microcontroller gone while its run waited drops it.
void request_yc(const Position& pos) {
    if (yc_overheat(pos)) return;
    zintra::programs::run_or_wait([pos] {
        // Calls run_yc and not update_yc, which would count the heat of this change a second time.
        if (is_microcontroller(pos)) run_yc(pos);
    });
}

}  // namespace

// Counts heat and runs at once, without the wait of request_yc. Programming comes through here, so
// storing a program also adds heat.
void update_yc(const Position& pos) {
    if (!yc_overheat(pos)) run_yc(pos);
}

void define_nodes() {
    zintra::programs::install();
    const double s = 1.0 / 16;
    for (int bits = 0; bits < 16; ++bits) {
        const PortStates driven = from_bits(bits);
        const std::string name = node_name(driven);
        // Registered under the type's name because yc_action and on_dug look the driven ports up
        // by name.
        zintra::add_rules(name, port_rules(bits, true, false));

        platform::NodeDef def;
        def.description = "Microcontroller";
        def.draw_kind = "nodebox";
        // Three stacked slabs, each one sixteenth high and narrower than the one below: 16, 10 and
        // 6 sixteenths wide.
        def.node_box = platform::BoxSpec{"fixed",
                                         {{-8 * s, -8 * s, -8 * s, 8 * s, -7 * s, 8 * s},
                                          {-5 * s, -7 * s, -5 * s, 5 * s, -6 * s, 5 * s},
                                          {-3 * s, -6 * s, -3 * s, 3 * s, -5 * s, 3 * s}},
                                         {},
                                         {},
                                         {}};
        def.selection_box = platform::BoxSpec{"fixed", {{-8 * s, -8 * s, -8 * s, 8 * s, -5 * s, 8 * s}}, {}, {}, {}};
        std::string top = "ruvik_microcontroller_top.png";
        // Each driven port lays its own LED picture over the plain top.
        for (int i = 0; i < 4; ++i)
            if (port_bit(driven, i)) top += std::string("^ruvik_microcontroller_LED_") + port_letters[i] + ".png";
        const std::string side = "ruvik_microcontroller_sides.png";
        def.face_textures = {top, "ruvik_microcontroller_bottom.png", side, side, side, side};
        def.passes_sunlight = true;
        def.param1_mode = "light";
        def.walkable = true;
        def.groups = {{"dig_immediate", 2}, {"zintra", 3}, {"overheat", 1}};
        // Only the all-off type is listed in the creative inventory; the others are states it
        // takes while running.
        if (bits != 0) def.groups.set("not_in_creative_inventory", 1);
        def.drop = std::string(node_prefix) + "0000 1";
        def.sounds = default_().node_sound_stone_defaults();
        def.on_created = on_created;
        def.on_form_submit = on_form_submit;
        // Wires fed by the driven ports would stay on after the node is dug, so they are turned
        // off here. The name is captured for the lookup, and the all-off type has no driven ports
        // to release.
        def.on_dug = [name](const Position& pos, const platform::NodeRecord&, const platform::NodeMetaSnapshot&,
                            platform::ObjectHandle) {
            const auto rules = zintra::get_rules(name);
            if (rules && !rules->empty()) zintra::receptor_off(pos, rules);
        };

        zintra::Duvidiz duvidiz;
        zintra::Effector effector;
        // Functions, since a type that drives every port has no input rules at all.
        const auto inputs = port_rules(bits, false, true);
        effector.rules = zintra::RulesFn([inputs](const platform::NodeRecord&) { return inputs; });
        effector.action_change = [](const Position& pos, const platform::NodeRecord& node,
                                    const zintra::ChangeInput& input, const std::string& state) {
            // The port states are updated before the run is requested, so the program sees the
            // input that set it off.
            zintra::ports::yc_update_real_portstates(pos, node, input, state);
            request_yc(pos);
        };
        duvidiz.effector = effector;
        // The all-off type drives nothing and so gets no receptor part.
        if (bits != 0) {
            zintra::Receptor receptor;
            receptor.state = zintra::zintra().state.on;
            const auto outputs = port_rules(bits, true, false);
            receptor.rules = zintra::RulesFn([outputs](const platform::NodeRecord&) { return outputs; });
            duvidiz.receptor = receptor;
        }
        zintra::define_circuit_node(name, std::move(def), std::move(duvidiz));
    }
    zintra::ports::define_controller_recipe(std::string(node_prefix) + "0000 2");
}

}  // namespace mods::microcontroller

namespace mods {
void load_duvidiz_microcontroller() { microcontroller::define_nodes(); }
}  // namespace mods
