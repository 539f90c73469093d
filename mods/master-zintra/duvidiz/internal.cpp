// Role lookups over a node type's circuit sub-record, rules of a node, conductor states and links.
#include <variant>

#include "mods/master-zintra/duvidiz/cells.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/content_registry.hpp"
#include "platform/module.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

using platform::NodeRecord;
using platform::Position;

// The module's shared state: the named and default rules, the on and off state strings, the action
// queue and the table by content id are all reached through this call.
ZintraTable& zintra() { return platform::module_state<ZintraTable>(); }

// A second call with the same name replaces the earlier entry.
void add_rules(const std::string& name, RuleList list) { zintra().rules.named[name] = share(std::move(list)); }

RulesRef get_rules(const std::string& name) {
    const auto& named = zintra().rules.named;
    const auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
}

namespace {
// Catches a fixed list that could link to nothing: no wires at all, or a nested list in which even
// one wire is empty. Absent rules and a null list pass, since they resolve to the default set. A
// rules function passes too, because its list is known only once there is a node to call it with.
bool fixed_list_is_empty(const Rules& rules) {
    const auto* list = std::get_if<RulesRef>(&rules);
    if (!list || !*list) return false;
    if ((*list)->wires.empty()) return true;
    for (const auto& wire : (*list)->wires)
        if (wire.empty()) return true;
    return false;
}
}  // namespace

// Checks every role before anything is registered, so a false return leaves the node undefined.
// When several roles have empty lists, the message names the last one checked: conductor before
// effector before receptor.
bool define_circuit_node(const std::string& name, platform::NodeDef def, Duvidiz duvidiz) {
    const char* empty_role = nullptr;
    if (duvidiz.receptor && fixed_list_is_empty(duvidiz.receptor->rules)) empty_role = "receptor";
    if (duvidiz.effector && fixed_list_is_empty(duvidiz.effector->rules)) empty_role = "effector";
    if (duvidiz.conductor && fixed_list_is_empty(duvidiz.conductor->rules)) empty_role = "conductor";
    if (empty_role) {
        platform::write_log("error", "Duvidiz: " + name + " not defined: its " + empty_role +
                                         " declares an empty rule list (leave the rules out for the default set)");
        return false;
    }
    def.own.set(std::move(duvidiz));
    platform::define_node(name, std::move(def));
    // The entries hold pointers into node definitions, so the whole table is dropped after a
    // definition and refills as ids are looked up.
    zintra().by_content = {};
    return true;
}

const Duvidiz* duvidiz_of_content(platform::ContentId content) {
    auto& entries = zintra().by_content.entries;
    // The table grows on demand: id 9 needs 10 entries. The reference to the entry is taken after
    // this, since a resize can move the entries.
    if (content >= entries.size()) entries.resize(content + 1u);
    auto& entry = entries[content];
    const platform::NodeDef& def = platform::node_def_of_content(content);
    // The definition's address tells whether the entry is current; a different address reloads the
    // record. A null record is kept as well, so a node type without circuit roles is not searched
    // again.
    if (entry.def != &def) entry = {&def, def.own.get<Duvidiz>()};
    return entry.record;
}

const Duvidiz* get_duvidiz(const std::string& name) {
    if (name == "air") return nullptr;  // most neighbours of a circuit, asked first
    const auto* def = platform::lookup_node_def(name);
    return def ? def->own.get<Duvidiz>() : nullptr;
}

const Receptor* get_receptor(const std::string& name) {
    const auto* d = get_duvidiz(name);
    return d && d->receptor ? &*d->receptor : nullptr;
}
const Effector* get_effector(const std::string& name) {
    const auto* d = get_duvidiz(name);
    return d && d->effector ? &*d->effector : nullptr;
}
const Conductor* get_conductor(const std::string& name) {
    const auto* d = get_duvidiz(name);
    return d && d->conductor ? &*d->conductor : nullptr;
}

bool is_receptor(const std::string& name) { return get_receptor(name) != nullptr; }
bool is_effector(const std::string& name) { return get_effector(name) != nullptr; }
bool is_conductor(const std::string& name) { return get_conductor(name) != nullptr; }

bool is_receptor_on(const std::string& name) {
    const auto* r = get_receptor(name);
    return r && r->state == zintra().state.on;
}
bool is_receptor_off(const std::string& name) {
    const auto* r = get_receptor(name);
    return r && r->state == zintra().state.off;
}
// An effector has no state string, so its state is read from its callbacks: having an `action_off`
// means it can be turned off and counts as on. An effector with both actions is on and off at
// once, and one with just `action_change` is neither.
bool is_effector_on(const std::string& name) {
    const auto* e = get_effector(name);
    return e && e->action_off;
}
bool is_effector_off(const std::string& name) {
    const auto* e = get_effector(name);
    return e && e->action_on;
}

namespace {
// A null list or an empty function falls through to the default set, like absent rules. A rules
// function runs again on each call, because its answer may depend on the node's params.
RulesRef resolve(const Rules& rules, const NodeRecord& node) {
    if (const auto* list = std::get_if<RulesRef>(&rules); list && *list) return *list;
    if (const auto* fn = std::get_if<RulesFn>(&rules); fn && *fn) return share((*fn)(node));
    return zintra().rules.default_;
}
}  // namespace

// Gives the default set even when the node is no receptor; use `get_any_outputrules` where a
// missing role must read as null.
RulesRef receptor_get_rules(const NodeRecord& node) {
    const auto* r = get_receptor(node.name);
    return r ? resolve(r->rules, node) : zintra().rules.default_;
}
RulesRef effector_get_rules(const NodeRecord& node) {
    const auto* e = get_effector(node.name);
    return e ? resolve(e->rules, node) : zintra().rules.default_;
}
RulesRef conductor_get_rules(const NodeRecord& node) {
    const auto* c = get_conductor(node.name);
    return c ? resolve(c->rules, node) : zintra().rules.default_;
}

// A conductor's rules serve as both output and input rules, and they take precedence: a receptor
// on the same node is then not consulted here.
RulesRef get_any_outputrules(const NodeRecord& node) {
    const auto* d = get_duvidiz(node.name);
    if (!d) return nullptr;
    if (d->conductor) return resolve(d->conductor->rules, node);
    if (d->receptor) return resolve(d->receptor->rules, node);
    return nullptr;
}

RulesRef get_any_inputrules(const NodeRecord& node) {
    const auto* d = get_duvidiz(node.name);
    if (!d) return nullptr;
    if (d->conductor) return resolve(d->conductor->rules, node);
    if (d->effector) return resolve(d->effector->rules, node);
    return nullptr;
}

namespace {
// The bit of the wire that holds the rule; a rule no wire holds reads wire 1.
int wire_bit(const std::optional<Rule>& rule, const RuleList& rules) { return rule2bit(rule, rules).value_or(1); }

// Finds the name for the node's present state with one wire's bit changed and the other wires
// kept. With two wires and four names, a resulting index of 3 picks the fourth name.
std::optional<std::string> multi_state_swap(const Conductor& c, const NodeRecord& node, const std::optional<Rule>& rule,
                                            const char* value) {
    const auto rules = resolve(c.rules, node);
    const std::string bits = set_bit(getbinstate(node.name, c.states), wire_bit(rule, *rules), value);
    const auto index = static_cast<std::size_t>(bin2dec(bits));
    // A list with too few names for its wires gives no twin instead of a read past its end.
    if (index >= c.states.size()) return std::nullopt;
    return c.states[index];
}
}  // namespace

// A single-state conductor ignores the rule. For a multi-state one, a rule asks about its own
// wire, while no rule asks about the node as a whole: state 1 is off and anything else is on.
bool is_conductor_on(const NodeRecord& node, const std::optional<Rule>& rule) {
    const auto* c = get_conductor(node.name);
    if (!c) return false;
    if (c->states.empty()) return c->state == zintra().state.on;
    if (!rule) return getstate(node.name, c->states) != 1;
    return get_bit(getbinstate(node.name, c->states), wire_bit(rule, *resolve(c->rules, node)));
}

bool is_conductor_off(const NodeRecord& node, const std::optional<Rule>& rule) {
    const auto* c = get_conductor(node.name);
    if (!c) return false;
    if (c->states.empty()) return c->state == zintra().state.off;
    if (!rule) return getstate(node.name, c->states) == 1;
    return !get_bit(getbinstate(node.name, c->states), wire_bit(rule, *resolve(c->rules, node)));
}

// An `onstate` wins and makes the rule irrelevant. A conductor with neither `onstate` nor
// `states`, such as an on twin, has nothing to turn on to and gives no name.
std::optional<std::string> get_conductor_on(const NodeRecord& node, const std::optional<Rule>& rule) {
    const auto* c = get_conductor(node.name);
    if (!c) return std::nullopt;
    if (!c->onstate.empty()) return c->onstate;
    if (c->states.empty()) return std::nullopt;
    return multi_state_swap(*c, node, rule, "1");
}

std::optional<std::string> get_conductor_off(const NodeRecord& node, const std::optional<Rule>& rule) {
    const auto* c = get_conductor(node.name);
    if (!c) return std::nullopt;
    if (!c->offstate.empty()) return c->offstate;
    if (c->states.empty()) return std::nullopt;
    return multi_state_swap(*c, node, rule, "0");
}

// Returns the input node's rule, not the output's: for an output at x = 0 and an input at x = 1,
// output rule (1,0,0) meets input rule (-1,0,0), and the latter is returned. Rules passed in
// `dug_outputrules` replace reading the node at `output`, so the link can be tested when that node
// is no longer there.
std::optional<Rule> rules_link(const Position& output, const Position& input, const RulesRef& dug_outputrules) {
    const RulesRef out_rules = dug_outputrules ? dug_outputrules : get_any_outputrules(platform::read_node(output));
    if (!out_rules) return std::nullopt;
    const RulesRef in_rules = get_any_inputrules(platform::read_node(input));
    if (!in_rules) return std::nullopt;
    std::optional<Rule> found;
    for_each_rule(*out_rules, [&](const Rule& r) {
        // The loop has no early exit, so once a link is found the remaining rules are passed over
        // and the first match stands.
        if (found || !(addPosRule(output, r) == input)) return;
        for_each_rule(*in_rules, [&](const Rule& s) {
            if (!found && addPosRule(input, s) == output && markers_compatible(r, s)) found = s;
        });
    });
    return found;
}

bool rules_link_anydir(const Position& a, const Position& b) {
    return rules_link(a, b).has_value() || rules_link(b, a).has_value();
}

// An unloaded neighbour gives an empty list, the same as one without links. The receptor actions
// therefore check that all neighbours are loaded before they rely on this.
RuleVec rules_link_rule_all(const Position& pos, const Rule& rule) {
    return links_into(rule, cell_or_none(addPosRule(pos, rule)));
}

RuleVec rules_link_rule_all_inverted(const Position& pos, const Rule& rule) {
    return links_out_of(rule, cell_or_none(addPosRule(pos, rule)));
}

// Same choice as `resolve`, but the node record, which needs the content name, is built just for a
// rules function.
RulesRef resolve_rules(const Rules& rules, const Cell& cell) {
    if (const auto* list = std::get_if<RulesRef>(&rules); list && *list) return *list;
    if (const auto* fn = std::get_if<RulesFn>(&rules); fn && *fn) return share((*fn)(cell.record()));
    return zintra().rules.default_;
}

RulesRef inputrules_of(const Cell& cell) {
    if (!cell.d) return nullptr;
    if (cell.d->conductor) return resolve_rules(cell.d->conductor->rules, cell);
    if (cell.d->effector) return resolve_rules(cell.d->effector->rules, cell);
    return nullptr;
}

RulesRef outputrules_of(const Cell& cell) {
    if (!cell.d) return nullptr;
    if (cell.d->conductor) return resolve_rules(cell.d->conductor->rules, cell);
    if (cell.d->receptor) return resolve_rules(cell.d->receptor->rules, cell);
    return nullptr;
}

bool receptor_on_at(const Cell& cell) {
    return cell.d && cell.d->receptor && cell.d->receptor->state == zintra().state.on;
}

// Single-state conductors are answered from the record alone; the name is needed for multi-state
// ones, whose state is their name's place in `states`.
bool conductor_on_at(const Cell& cell, const std::optional<Rule>& rule) {
    if (!cell.d || !cell.d->conductor) return false;
    if (cell.d->conductor->states.empty()) return cell.d->conductor->state == zintra().state.on;
    return is_conductor_on(cell.record(), rule);
}

// The turn-on walk enters a conductor only while this holds. Swapping the node to its on twin
// makes it false, which keeps the walk from circling in a loop of wires.
bool conductor_off_at(const Cell& cell, const std::optional<Rule>& rule) {
    if (!cell.d || !cell.d->conductor) return false;
    if (cell.d->conductor->states.empty()) return cell.d->conductor->state == zintra().state.off;
    return is_conductor_off(cell.record(), rule);
}

namespace {
// The offset must be the exact negation: (0,-1,1) is answered by (0,1,-1) and by no other offset.
bool points_back(const Rule& s, const Rule& rule) {
    return s.x == -rule.x && s.y == -rule.y && s.z == -rule.z && markers_compatible(rule, s);
}
}  // namespace

// The rules come back as the neighbour declares them, so a walk can pass each one on as the rule
// by which it enters that neighbour.
RuleVec links_into(const Rule& rule, const Cell& to) {
    RuleVec found;
    if (const RulesRef in_rules = inputrules_of(to))
        for_each_rule(*in_rules, [&](const Rule& s) {
            if (points_back(s, rule)) found.push_back(s);
        });
    return found;
}

// Each match is inverted to point from the asking node to the neighbour again: rule (1,0,0) met by
// the neighbour's (-1,0,0) yields (1,0,0). Callers such as `is_powered` add the result to their
// own position.
RuleVec links_out_of(const Rule& rule, const Cell& from) {
    RuleVec found;
    if (const RulesRef out_rules = outputrules_of(from))
        for_each_rule(*out_rules, [&](const Rule& s) {
            if (points_back(s, rule)) found.push_back(invertRule(s));
        });
    return found;
}

}  // namespace mods::zintra
