#pragma once
// The circuits package's table `zintra`: the action queue, the rule presets and named rule sets,
// and the role lookups, signal engine and services every circuit device uses.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mods/master-zintra/duvidiz/actionqueue.hpp"
#include "mods/master-zintra/duvidiz/definition.hpp"
#include "mods/master-zintra/duvidiz/rules.hpp"
#include "mods/master-zintra/duvidiz/settings.hpp"
#include "platform/definitions.hpp"
#include "platform/node_record.hpp"

namespace mods::zintra {

struct SignalState {
    std::string on = "on";
    std::string off = "off";
};

struct RulePresets {
    RulesRef default_;  // every role that declares no rules
    RulesRef flat;      // the four horizontal neighbours
    RulesFn buttonlike_get;
    std::map<std::string, RulesRef> named;  // add_rules / get_rules
};

// The circuit sub-record of each content id asked for so far (nullptr: none) with the
// definition it was read from, filled as ids are met and emptied whenever a circuit node type is
// defined; a definition found at another place is read again.
struct ContentRecords {
    struct Entry {
        const platform::NodeDef* def = nullptr;
        const Duvidiz* record = nullptr;
    };
    std::vector<Entry> entries;
};

struct ZintraTable {
    ActionQueue queue;
    SignalState state;
    RulePresets rules;
    ContentRecords by_content;
};

ZintraTable& zintra();

// --- named rule sets ---
void add_rules(const std::string& name, RuleList list);
RulesRef get_rules(const std::string& name);

// Defines a circuit node type with its sub-record; a fixed empty rule list is refused with a
// log line and the type is not defined.
bool define_circuit_node(const std::string& name, platform::NodeDef def, Duvidiz duvidiz);

// --- role lookups by node name ---
const Duvidiz* get_duvidiz(const std::string& name);
const Receptor* get_receptor(const std::string& name);
const Effector* get_effector(const std::string& name);
const Conductor* get_conductor(const std::string& name);
bool is_receptor(const std::string& name);
bool is_effector(const std::string& name);
bool is_conductor(const std::string& name);
bool is_receptor_on(const std::string& name);
bool is_receptor_off(const std::string& name);
bool is_effector_on(const std::string& name);
bool is_effector_off(const std::string& name);

// --- rules of a node ---
RulesRef receptor_get_rules(const platform::NodeRecord& node);
RulesRef effector_get_rules(const platform::NodeRecord& node);
RulesRef conductor_get_rules(const platform::NodeRecord& node);
RulesRef get_any_outputrules(const platform::NodeRecord& node);  // nullptr = false
RulesRef get_any_inputrules(const platform::NodeRecord& node);   // nullptr = false

// --- conductor state ---
bool is_conductor_on(const platform::NodeRecord& node, const std::optional<Rule>& rule = {});
bool is_conductor_off(const platform::NodeRecord& node, const std::optional<Rule>& rule = {});
std::optional<std::string> get_conductor_on(const platform::NodeRecord& node, const std::optional<Rule>& rule = {});
std::optional<std::string> get_conductor_off(const platform::NodeRecord& node, const std::optional<Rule>& rule = {});

// --- links ---
// The input rule of the link when output feeds input; nothing when there is none.
std::optional<Rule> rules_link(const platform::Position& output, const platform::Position& input,
                               const RulesRef& dug_outputrules = nullptr);
bool rules_link_anydir(const platform::Position& a, const platform::Position& b);
RuleVec rules_link_rule_all(const platform::Position& pos, const Rule& rule);
RuleVec rules_link_rule_all_inverted(const platform::Position& pos, const Rule& rule);

// --- power tests ---
bool is_power_on(const platform::Position& pos, const std::optional<Rule>& rule = {});
bool is_power_off(const platform::Position& pos, const std::optional<Rule>& rule = {});
bool is_powered(const platform::Position& pos, const std::optional<Rule>& rule = {});
bool connected_to_receptor(const platform::Position& pos, const std::optional<Rule>& rule = {});

// --- walks and effector actions ---
void turnon(const platform::Position& pos, const std::optional<Rule>& rule = {}, int depth = 2);
void turnoff(const platform::Position& pos, const std::optional<Rule>& rule = {}, int depth = 2);
void activate(const platform::Position& pos, const platform::NodeRecord& node, const std::optional<Rule>& rule,
              int depth);
void deactivate(const platform::Position& pos, const platform::NodeRecord& node, const std::optional<Rule>& rule,
                int depth);
void changesignal(const platform::Position& pos, const platform::NodeRecord& node,
                  const std::optional<ChangeInput>& rule, const std::string& newstate, int depth);
// The entry points of every source: queue a receptor-on / receptor-off action at pos.
void receptor_on(const platform::Position& pos, const RulesRef& rules = nullptr);
void receptor_off(const platform::Position& pos, const RulesRef& rules = nullptr);

// --- place and dig services, overheat ---
void on_placenode(const platform::Position& pos, const platform::NodeRecord& node);
void on_dignode(const platform::Position& pos, const platform::NodeRecord& node);
bool do_overheat(const platform::Position& pos);

// --- flat wires ---
void update_autoconnect(const platform::Position& pos);

}  // namespace mods::zintra

namespace mods {
// The circuits core's entry, and its files in the order it runs them.
void load_duvidiz();
namespace duvidiz_files {
void presets();
void actionqueue();
void internal();
void legacy();
void wires();
void services();
}  // namespace duvidiz_files
}  // namespace mods
