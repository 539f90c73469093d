#pragma once
// The circuit sub-record a node type keeps in its definition's own fields: its receptor,
// effector and conductor roles with their rules.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "mods/master-zintra/duvidiz/rules.hpp"
#include "platform/node_record.hpp"

namespace mods::zintra {

using RulesFn = std::function<RuleList(const platform::NodeRecord&)>;
// A role's rules: absent (the default set), a fixed list, or a function of the node.
using Rules = std::variant<std::monostate, RulesRef, RulesFn>;

// What an effector's change action is told came in: one input rule, or (from the place
// service) the effector's whole rule list.
using ChangeInput = std::variant<Rule, RuleList>;

using EffectorAction = std::function<void(const platform::Position&, const platform::NodeRecord&, const Rule&)>;
using ChangeAction = std::function<void(const platform::Position&, const platform::NodeRecord&, const ChangeInput&,
                                        const std::string& newstate)>;

struct Receptor {
    std::string state;  // "on" or "off"
    Rules rules;
};

struct Effector {
    EffectorAction action_on;
    EffectorAction action_off;
    ChangeAction action_change;
    Rules rules;
};

// Single-state: `state` with `onstate` (off twin) or `offstate` (on twin). Multi-state: `states`
// lists 2^n names and `rules` is a nested list of n wires.
struct Conductor {
    std::string state;
    std::string onstate;
    std::string offstate;
    std::vector<std::string> states;
    Rules rules;
};

struct Duvidiz {
    std::optional<Receptor> receptor;
    std::optional<Effector> effector;
    std::optional<Conductor> conductor;
};

inline Rules rules_of(RuleList list) { return share(std::move(list)); }

}  // namespace mods::zintra
