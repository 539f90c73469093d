#pragma once
// Circuit rules: offsets from a node to the neighbours it connects to, and lists of them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

namespace mods::zintra {

struct Rule {
    int x = 0, y = 0, z = 0;
    std::string name;               // a four-port device's port, "A".."D"; "" = none
    std::optional<int> sx, sy, sz;  // markers; rules that both carry them connect only when equal

    bool has_markers() const { return sx || sy || sz; }
    friend bool operator==(const Rule&, const Rule&) = default;
};

using RuleVec = std::vector<Rule>;

// A flat list (every rule belongs to one wire) or a nested one (one flat list per wire).
struct RuleList {
    std::vector<RuleVec> wires;  // flat: empty or one entry; nested: wire k at index k - 1
    bool nested = false;

    static RuleList flat(RuleVec rules);
    static RuleList of_wires(std::vector<RuleVec> wires);
    bool empty() const;
    friend bool operator==(const RuleList&, const RuleList&) = default;
};

// Rule lists shared between definitions and lookups without copying.
using RulesRef = std::shared_ptr<const RuleList>;
RulesRef share(RuleList list);

// --- rule-list utilities ---
RuleVec flattenrules(const RuleList& list);
// Calls fn on every rule in flattened order, without copying.
template <class Fn> void for_each_rule(const RuleList& list, Fn&& fn) {
    for (const auto& wire : list.wires)
        for (const Rule& r : wire) fn(r);
}
std::optional<int> rule2bit(const std::optional<Rule>& rule, const RuleList& list);
std::optional<int> rule2metaindex(const Rule& rule, const RuleList& list);
RuleVec rule2meta(const std::optional<Rule>& rule, const RuleList& list);
Rule invertRule(const Rule& rule);
platform::Position addPosRule(const platform::Position& pos, const Rule& rule);
bool cmpPos(const Rule& a, const Rule& b);
bool cmpPos(const platform::Position& a, const platform::Position& b);
bool cmpSpecial(const Rule& a, const Rule& b);
// Markers allow a link: equal, or absent on either side.
bool markers_compatible(const Rule& a, const Rule& b);

// --- rotation of flat lists ---
RuleList rotate_rules_right(const RuleList& list);
RuleList rotate_rules_left(const RuleList& list);
RuleList rotate_rules_up(const RuleList& list);
RuleList rotate_rules_down(const RuleList& list);

// --- multi-state bit strings ---
std::string dec2bin(long long n);
// Index from 1 of name in states; throws "<name> doesn't mention itself in <states>" when absent.
int getstate(const std::string& name, const std::vector<std::string>& states);
std::string getbinstate(const std::string& name, const std::vector<std::string>& states);
bool get_bit(const std::string& bits, int k = 1);
std::string set_bit(const std::string& bits, int k, const std::string& value);
long long bin2dec(const std::string& bits);

// --- table utilities over stored values ---
platform::Value tablecopy(const platform::Value& value);
bool cmpAny(const platform::Value& a, const platform::Value& b);

// --- rules and positions as stored values ({x=, y=, z=, ...}; lists as arrays) ---
platform::Value rule_to_value(const Rule& rule);
platform::Value rules_to_value(const RuleList& list);
platform::Value position_to_value(const platform::Position& pos);
std::optional<Rule> value_to_rule(const platform::Value& value);
std::optional<RuleList> value_to_rules(const platform::Value& value);
std::optional<platform::Position> value_to_position(const platform::Value& value);

}  // namespace mods::zintra
