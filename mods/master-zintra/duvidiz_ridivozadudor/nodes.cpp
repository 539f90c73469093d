// The sixteen controller types by driven ports and the burnt one, the code form and programming,
// a run for each event with its heat count, the memory kept in metadata, interrupts on the
// action queue, and the recipe.
#include <array>

#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/ridivozadudor.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox.hpp"
#include "mods/master-zintra/program_runs.hpp"
#include "mods/master-zintra/telvane.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"

namespace mods::ridivozadudor {

using platform::Position;
using platform::Value;
using zintra::Rule;
using zintra::RuleList;
using zintra::ports::PortStates;

namespace {

// Runs player-written programs in a node whose type name tells which of its four ports it drives.
// Port changes, telvane messages and queued interrupts become event tables for request_run, which
// counts heat at once and may run later, while the form goes through program and lc_update. Both
// paths meet in run_once, which takes code, memory and pins, runs the program, stores the memory
// and lets apply_ports swap the node and signal. A luac_id drawn at each reset ties waiting runs
// and interrupts to the program that asked for them.
constexpr const char* prohibited[] = {"while", "for", "repeat", "until", "function", "goto"};

using zintra::gate_ports::from_bits;
using zintra::gate_ports::port_bit;
using zintra::gate_ports::port_letters;
using zintra::gate_ports::port_rule;

// Picks the ports whose driven state equals want_driven. With one port driven, true gives one rule
// and false gives the other three; with all four driven, false gives an empty list.
RuleList port_rules(const PortStates& driven, bool want_driven) {
    zintra::RuleVec rules;
    for (int i = 0; i < 4; ++i)
        if (port_bit(driven, i) == want_driven) rules.push_back(port_rule(i, true));
    return RuleList::flat(std::move(rules));
}

// Code and error are both escaped, as either may hold the brackets and semicolons that delimit
// form elements.
std::string form_text(const std::string& code, const std::string& error) {
    return "size[10,8]background[-0.2,-0.25;10.4,8.75;ruvik_luac_background.png]textarea[0.2,0.6;10.2,5;code;;" +
           platform::escape_form_text(code) +
           "]image_button[3.75,6;2.5,1;ruvik_luac_runbutton.png;program;]image_button_exit[9.72,-0.25;0.425,0.4;"
           "ruvik_close_window.png;exit;]label[0.1,5;" +
           platform::escape_form_text(error) + "]";
}

// Leaves lc_memory alone, so a program's memory outlives reprogramming. The new luac_id makes
// interrupts and waiting runs of the earlier program stale.
void reset_meta(const Position& pos, const std::string& code, const std::string& error) {
    const auto meta = platform::node_meta(pos);
    platform::set_text(meta, "code", code);
    platform::set_text(meta, "form", form_text(code, error));
    platform::set_integer(meta, "heat", 0);
    platform::set_integer(meta, "luac_id", platform::random_int(1, 1000000));
}

// Drives exactly the wanted ports: swaps the node and sends each changed port's signal.
void apply_ports(const Position& pos, const PortStates& wanted) {
    const auto node = platform::read_node(pos);
    // Must be read before the swap, since the driven ports are known only from the node's type.
    const PortStates before = virtual_portstates(node.name);
    const std::string name = node_name(wanted);
    // The swap keeps the metadata, where code, memory and heat live. It comes before the signals,
    // so the circuit already meets the type whose output rules fit the new ports.
    if (name != node.name) platform::swap_node_keep_meta(pos, {name, node.param1, node.param2});
    for (int i = 0; i < 4; ++i) {
        // Only changes are signalled: going from ports a and b to b and c sends off at a and on at
        // c, and nothing at b.
        if (port_bit(wanted, i) == port_bit(before, i)) continue;
        const auto rules = zintra::share(RuleList::flat({port_rule(i, true)}));
        port_bit(wanted, i) ? zintra::receptor_on(pos, rules) : zintra::receptor_off(pos, rules);
    }
}

// An empty PortStates names the 0000 type, so this also turns a burnt controller back into a
// working one. No signal goes out then, as a burnt node's ports already read as off.
void reset(const Position& pos) { apply_ports(pos, {}); }

bool lc_overheat(const Position& pos) {
    if (!zintra::do_overheat(pos)) return false;
    const auto node = platform::read_node(pos);
    platform::swap_node_keep_meta(pos, {burnt_name, node.param1, node.param2});
    // Sent on all the flat rules, not just the driven ports, because the burnt type no longer
    // tells which ports were on.
    platform::call_later(0.2, [pos] { zintra::receptor_off(pos, zintra::zintra().rules.flat); });
    return true;
}

// Searches for plain substrings, so a listed word inside a longer one is refused too, such as
// "for" in "format". The first hit in list order is the one reported.
std::optional<std::string> code_prohibited(const std::string& code) {
    for (const char* word : prohibited)
        if (code.find(word) != std::string::npos) return std::string("Prohibited command: ") + word;
    return std::nullopt;
}

// A submitted program text longer than a run accepts is refused whole: the submitter is told,
// and neither the code, the form nor the controller's state changes.
bool refuse_overlong(const std::string& code, platform::ObjectHandle submitter) {
    // These are the same default limits that run_once uses, so a text accepted here is not turned
    // down there for its length. A text of exactly the limit passes.
    const std::size_t limit = Limits{}.code;
    if (code.size() <= limit) return false;
    const std::string answer = "The program is too long (" + std::to_string(code.size()) + " bytes, at most " +
                               std::to_string(limit) + "); it was not stored";
    if (platform::object_is_player(submitter))
        platform::send_chat_to_player(platform::object_player_name(submitter), answer);
    else platform::console_line(answer);
    return true;
}

Value event_of(const std::string& type) {
    Value event = Value::table();
    event.set("type", type);
    return event;
}

}  // namespace

// The digits run from d down to a: port a alone gives 0001, and a with c gives 0101.
std::string node_name(const PortStates& driven) {
    return std::string(node_prefix) + (driven.d ? "1" : "0") + (driven.c ? "1" : "0") + (driven.b ? "1" : "0") +
           (driven.a ? "1" : "0");
}

PortStates virtual_portstates(const std::string& name) {
    const auto* def = platform::lookup_node_def(name);
    const auto* ports = def ? def->own.get<VirtualPortstates>() : nullptr;
    // An unknown node, or one without the record, reads as driving nothing.
    return ports ? ports->ports : PortStates{};
}

namespace {

// One run of the program for the event, its heat already counted.
std::optional<std::string> run_once(const Position& pos, const Value& event) {
    const Limits limits;
    const auto meta = platform::node_meta(pos);
    // Absent or unreadable memory starts as an empty table, and the next line does the same for a
    // stored value that is not a table.
    Value mem = platform::deserialize_value(platform::get_text(meta, "lc_memory")).value_or(Value::table());
    if (!mem.is_table()) mem = Value::table();
    RunInput in;
    in.code = platform::get_text(meta, "code");
    if (in.code.size() > limits.code)
        return "The program is too long (at most " + std::to_string(limits.code) + " bytes)";
    if (auto refused = code_prohibited(in.code)) return refused;
    const PortStates driven = virtual_portstates(platform::read_node(pos).name);
    in.mem = std::move(mem);
    in.event = event;
    // pin joins the signals coming in with the ports the node drives itself, while port holds only
    // the driven ones.
    in.pin = zintra::ports::yc_merge_portstates(zintra::ports::yc_get_real_portstates(pos), driven);
    in.port = driven;
    in.heat = static_cast<int>(platform::get_integer(meta, "heat"));
    in.heat_max = OVERHEAT_MAX;
    if (!in.code.empty() && in.code[0] == 27) return std::string(binary_code_message);
    // Copied into the interrupt function, so each queued action carries the id of the program that
    // asked for it.
    const auto luac_id = platform::get_integer(meta, "luac_id");
    in.interrupt = [pos, luac_id](double time, const Value& iid) {
        // The key lives in a space of its own, so it never replaces the node's other actions.
        std::optional<Value> key;
        // A nil or false iid gets no key. Any other value does, including true and 0.
        if (!iid.is_nil() && !(iid.is_boolean() && !iid.as_bool())) {
            key = Value::table();
            key->set("lc_interrupt", iid);
        }
        // The handler in define_nodes reads these parameters by position: the id first, then the
        // iid.
        zintra::zintra().queue.add_action(pos, zintra::QueueFunction::lc_interrupt,
                                          {Value(static_cast<double>(luac_id)), iid}, time, key, 1);
    };
    in.print = [](const std::string& line) { platform::console_line(line); };
    const RunOutput out = run_program(in, limits);
    // Every failure from here to the size check returns before anything is stored, so a failed run
    // leaves both memory and ports as they were.
    if (out.error) return out.error;
    if (!out.port) return "The ports you set are invalid";
    const std::string stored = platform::serialize_value(out.mem);
    if (stored.size() > limits.mem) return "The memory is too large to keep";
    // Stored before the ports change, so a run set off by those signals finds the new memory.
    platform::set_text(meta, "lc_memory", stored);
    apply_ports(pos, *out.port);
    return std::nullopt;
}

// The run of an event that reaches the controller: its heat counts now, the run itself within
// the step's time for programs. A controller dug, burnt or reprogrammed while its run waited
// drops the run.
void request_run(const Position& pos, const Value& event) {
    // Counted at the request and not at the run, so a burst of events heats the controller even if
    // its runs wait or are dropped.
    if (lc_overheat(pos)) return;
    const auto id = platform::get_integer(platform::node_meta(pos), "luac_id");
    zintra::programs::run_or_wait([pos, event, id] {
        const auto node = platform::read_node_if_loaded(pos);
        if (!node || !node->name.starts_with(node_prefix) || node->name == burnt_name) return;
        if (platform::get_integer(platform::node_meta(pos), "luac_id") != id) return;
        // The error text is not used here. Only program shows errors in the form, so a failure
        // during a later event leaves the form as it is.
        run_once(pos, event);
    });
}

}  // namespace

std::optional<std::string> lc_update(const Position& pos, const Value& event) {
    // Overheating also returns nullopt, so the caller takes it as no error and keeps the form
    // unchanged.
    if (lc_overheat(pos)) return std::nullopt;
    return run_once(pos, event);
}

void program(const Position& pos, const std::string& code) {
    zintra::programs::run_now([&] {
        // The ports go off first, then the metadata is renewed. That sets the heat to 0 before
        // lc_update counts this run.
        reset(pos);
        reset_meta(pos, code, "");
        if (const auto error = lc_update(pos, event_of("program"))) {
            platform::console_line(*error);
            // Keeps the refused code in the form next to its error. The second reset also draws
            // another id, so interrupts queued before the program failed are ignored.
            reset_meta(pos, code, *error);
        }
    });
}

void define_nodes() {
    zintra::programs::install();
    zintra::zintra().queue.add_function(
        zintra::QueueFunction::lc_interrupt, [](const Position& pos, const zintra::QueueParams& params) {
            if (params.empty() || !params[0].is_number()) return;
            // Drops an interrupt whose program has been replaced since it was queued.
            if (double(platform::get_integer(platform::node_meta(pos), "luac_id")) != params[0].as_number()) return;
            Value event = event_of("interrupt");
            if (params.size() > 1) event.set("iid", params[1]);
            request_run(pos, event);
        });

    const double s = 1.0 / 16;
    const auto node_box = platform::BoxSpec{"fixed",
                                            {{-8 * s, -8 * s, -8 * s, 8 * s, -7 * s, 8 * s},
                                             {-5 * s, -7 * s, -5 * s, 5 * s, -6 * s, 5 * s},
                                             {-3 * s, -6 * s, -3 * s, 3 * s, -5 * s, 3 * s}},
                                            {},
                                            {},
                                            {}};
    const auto selection_box = platform::BoxSpec{"fixed", {{-8 * s, -8 * s, -8 * s, 8 * s, -5 * s, 8 * s}}, {}, {}, {}};
    // Shared by the sixteen working types and the burnt one, which differ from here on in top
    // picture, groups and handlers.
    const auto base = [&](const std::string& top) {
        platform::NodeDef def;
        def.draw_kind = "nodebox";
        def.node_box = node_box;
        def.selection_box = selection_box;
        const std::string side = "ruvik_microcontroller_sides.png";
        def.face_textures = {top, "ruvik_microcontroller_bottom.png", side, side, side, side};
        def.inventory_image = top;
        def.param1_mode = "light";
        def.passes_sunlight = true;
        // Whatever its ports were doing, a dug controller yields the item of the 0000 type.
        def.drop = std::string(node_prefix) + "0000";
        def.sounds = default_().node_sound_stone_defaults();
        def.on_created = [](const Position& pos) { reset_meta(pos, "", ""); };
        return def;
    };
    const auto submitted_code = [](const Position& pos, const platform::NodeFormFields& fields) {
        const auto it = fields.find("code");
        // A submission without a code field falls back to the stored program.
        return it != fields.end() ? it->second : platform::get_text(platform::node_meta(pos), "code");
    };

    // One type for each combination of four ports, since the driven ports are kept in the node's
    // type and not in its metadata.
    for (int bits = 0; bits < 16; ++bits) {
        const PortStates driven = from_bits(bits);
        std::string top = "ruvik_ridivozadudor_top.png";
        // Lays one light over the top picture for each driven port.
        for (int i = 0; i < 4; ++i)
            if (port_bit(driven, i)) top += std::string("^ruvik_ridivozadudor_LED_") + port_letters[i] + ".png";
        auto def = base(top);
        def.description = "Ridivozadudor";
        def.groups = {{"dig_immediate", 2}, {"overheat", 1}};
        // Only the type that drives nothing stays in the creative inventory.
        if (bits != 0) def.groups.set("not_in_creative_inventory", 1);
        def.on_form_submit = [submitted_code](const Position& pos, const std::string&,
                                              const platform::NodeFormFields& fields, platform::ObjectHandle who) {
            // Closing the form submits fields too; only the program button may replace the code.
            if (!fields.count("program")) return;
            const std::string code = submitted_code(pos, fields);
            if (!refuse_overlong(code, who)) program(pos, code);
        };
        // The record virtual_portstates reads back, which spares it from parsing the node name.
        def.own.set(VirtualPortstates{driven});
        telvane::Hooks hooks;
        hooks.receptor = true;
        hooks.effector = [](const Position& pos, const platform::NodeRecord&, const std::string& channel,
                            const std::string& msg) {
            Value event = event_of("telvane");
            event.set("channel", channel);
            event.set("msg", msg);
            request_run(pos, event);
        };
        def.own.set(std::move(hooks));

        zintra::Duvidiz duvidiz;
        zintra::Effector effector;
        // Functions, since a type that drives every port has no input rules at all.
        const auto inputs = port_rules(driven, false);
        effector.rules = zintra::RulesFn([inputs](const platform::NodeRecord&) { return inputs; });
        effector.action_change = [](const Position& pos, const platform::NodeRecord&, const zintra::ChangeInput& input,
                                    const std::string& state) {
            // Recorded before the run is requested, so the program's pins include the change that
            // woke it. It is kept even if the run is dropped.
            zintra::ports::lc_update_real_portstates(pos, input, state);
            // The state word itself becomes the event type. The pin is one rule, or a list when
            // the change came with several.
            Value event = event_of(state);
            if (const auto* rule = std::get_if<Rule>(&input)) event.set("pin", zintra::rule_to_value(*rule));
            else event.set("pin", zintra::rules_to_value(std::get<RuleList>(input)));
            request_run(pos, event);
        };
        duvidiz.effector = effector;
        zintra::Receptor receptor;
        // Fixed at on, because the rules list only driven ports. A type that drives none has an
        // empty list and so powers nothing.
        receptor.state = zintra::zintra().state.on;
        const auto outputs = port_rules(driven, true);
        receptor.rules = zintra::RulesFn([outputs](const platform::NodeRecord&) { return outputs; });
        duvidiz.receptor = receptor;
        zintra::define_circuit_node(node_name(driven), std::move(def), std::move(duvidiz));
    }

    auto burnt = base("ruvik_ridivozadudor_burnt_top.png");
    burnt.groups = {{"dig_immediate", 2}, {"not_in_creative_inventory", 1}};
    // Reads as driving no port, and with the receptor left empty in the definition below, a burnt
    // controller gives no power.
    burnt.own.set(VirtualPortstates{});
    burnt.on_form_submit = [submitted_code](const Position& pos, const std::string&,
                                            const platform::NodeFormFields& fields, platform::ObjectHandle who) {
        // The burnt form acts on any submission except closing, not just on the program button.
        if (fields.count("quit")) return;
        const std::string code = submitted_code(pos, fields);
        if (!refuse_overlong(code, who)) program(pos, code);
    };
    zintra::Effector burnt_effector;
    // All the flat sides are inputs here, since a burnt node drives none of them.
    burnt_effector.rules = zintra::zintra().rules.flat;
    burnt_effector.action_change = [](const Position& pos, const platform::NodeRecord&,
                                      const zintra::ChangeInput& input, const std::string& state) {
        // A burnt controller runs nothing but still tracks its inputs, so the pins are right once
        // it is programmed again.
        zintra::ports::lc_update_real_portstates(pos, input, state);
    };
    zintra::define_circuit_node(burnt_name, std::move(burnt), zintra::Duvidiz{{}, burnt_effector, {}});

    // The recipe gives two controllers of the type that drives nothing.
    zintra::ports::define_controller_recipe(std::string(node_prefix) + "0000 2");
}

}  // namespace mods::ridivozadudor

namespace mods {
void load_duvidiz_ridivozadudor() { ridivozadudor::define_nodes(); }
}  // namespace mods
