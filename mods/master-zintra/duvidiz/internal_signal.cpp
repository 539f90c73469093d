// The signal engine: power tests, the receptor search, the turn-on and turn-off walks, the
// effector actions and the receptor actions. Walks keep their own stack of frames, so a
// circuit STACK_SIZE nodes deep needs no deeper call stack than a short one.
#include <cstdint>
#include <unordered_set>

#include "mods/master-zintra/duvidiz/cells.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

using platform::NodeRecord;
using platform::Position;
using platform::Value;

namespace {

bool is_ignore(const Position& pos) { return !platform::read_node_ids(pos).has_value(); }

Value rule_param(const std::optional<Rule>& rule) { return rule ? rule_to_value(*rule) : Value(); }

std::optional<Rule> param_rule(const QueueParams& params, std::size_t i) {
    return i < params.size() ? value_to_rule(params[i]) : std::nullopt;
}

int param_depth(const QueueParams& params, std::size_t i) {
    if (i >= params.size() || !params[i].is_number()) return 2;
    const double d = params[i].as_number();
    return d > STACK_SIZE + 1 ? STACK_SIZE + 1 : (d < 0 ? 0 : static_cast<int>(d));
}

// A visited entry: a position with the wire a conductor was entered by (0 = none).
struct VisitKey {
    std::int64_t pos;
    int wire;
    friend bool operator==(const VisitKey&, const VisitKey&) = default;
};
struct VisitHash {
    std::size_t operator()(const VisitKey& k) const {
        return std::hash<std::int64_t>{}(k.pos) ^ (static_cast<std::size_t>(k.wire) * 0x9e3779b97f4a7c15ULL);
    }
};

struct Visited {
    std::unordered_set<VisitKey, VisitHash> entries;
    std::unordered_set<std::int64_t> positions;

    bool holds(std::int64_t pos, int wire) const { return entries.count({pos, wire}) != 0; }
    bool holds_any(std::int64_t pos) const { return positions.count(pos) != 0; }
    void add(std::int64_t pos, int wire) {
        entries.insert({pos, wire});
        positions.insert(pos);
    }
};

enum class Found { yes, no, descend };

// The rules of the wire a rule belongs to (rule2meta), kept in the shared list where they lie.
class WireRules {
public:
    WireRules() = default;
    WireRules(const std::optional<Rule>& rule, RulesRef list) : list_(std::move(list)) {
        if (!list_->nested) {
            if (!list_->wires.empty()) index_ = 0;
        } else if (rule) {
            if (const auto k = rule2metaindex(*rule, *list_)) index_ = *k - 1;
        } else {
            owned_ = flattenrules(*list_);
        }
    }
    const RuleVec& get() const { return index_ >= 0 ? list_->wires[static_cast<std::size_t>(index_)] : owned_; }

private:
    RulesRef list_;
    int index_ = -1;
    RuleVec owned_;
};

// One node of a walk whose neighbours are being visited: the rules of its wire and, for the
// rule being followed, the linked rules still to go.
struct Frame {
    Frame(const Position& p, const std::optional<Rule>& in, int d, WireRules w)
        : pos(p), input(in), depth(d), wire(std::move(w)) {}
    Position pos;
    std::optional<Rule> input;
    int depth;
    WireRules wire;
    std::size_t next_rule = 0;
    RuleVec links;
    std::size_t next_link = 0;
    Position target;
};

// The search step at one node: answers at once, or gives the wire to search on.
Found search_step(const Position& pos, Visited& visited, const Rule& rule, int depth, WireRules& wire) {
    if (depth > STACK_SIZE) return Found::yes;
    const Cell cell = cell_or_none(pos);
    const std::int64_t key = platform::position_hash(pos);
    if (receptor_on_at(cell)) {
        visited.add(key, 0);
        return Found::yes;
    }
    if (cell.d && cell.d->conductor) {
        const RulesRef rules = resolve_rules(cell.d->conductor->rules, cell);
        const int w = rule2metaindex(rule, *rules).value_or(0);
        if (visited.holds(key, w)) return Found::no;
        visited.add(key, w);
        wire = WireRules(rule, rules);
        return Found::descend;
    }
    if (!visited.holds_any(key)) visited.add(key, 0);
    return Found::no;
}

bool search(const Position& start, Visited& visited, const Rule& start_rule, int start_depth) {
    std::vector<Frame> stack;
    WireRules wire;
    switch (search_step(start, visited, start_rule, start_depth, wire)) {
    case Found::yes: return true;
    case Found::no: return false;
    case Found::descend: stack.emplace_back(start, start_rule, start_depth, std::move(wire));
    }
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next_link < f.links.size()) {
            const Rule e = f.links[f.next_link++];
            const Position next = addPosRule(f.pos, e);
            const int depth = f.depth + 1;
            WireRules next_wire;
            const Found found = search_step(next, visited, invertRule(e), depth, next_wire);
            if (found == Found::yes) return true;
            if (found == Found::descend) stack.emplace_back(next, invertRule(e), depth, std::move(next_wire));
        } else if (f.next_rule < f.wire.get().size()) {
            {
                const Rule& r = f.wire.get()[f.next_rule++];
                f.links = links_out_of(r, cell_or_none(addPosRule(f.pos, r)));
            }
            f.next_link = 0;
        } else {
            stack.pop_back();
        }
    }
    return false;
}

// One side of a walk: which conductors it swaps and what it asks of effectors.
struct WalkKind {
    const char* retry;  // the queue function that retries an unloaded node
    bool on;
};

void queue_retry(const WalkKind& kind, const Position& pos, const std::optional<Rule>& rule, int depth) {
    zintra().queue.add_action(pos, kind.retry, {rule_param(rule), depth}, 0, Value(true));
}

// The twin a conductor swaps to when the rule's wire turns on or off.
std::optional<std::string> twin_of(const Cell& cell, const std::optional<Rule>& rule, bool on) {
    const Conductor& c = *cell.d->conductor;
    if (on && !c.onstate.empty()) return c.onstate;
    if (!on && !c.offstate.empty()) return c.offstate;
    return on ? get_conductor_on(cell.record(), rule) : get_conductor_off(cell.record(), rule);
}

// Visits one node of a walk; gives the wire to walk on when it swapped a conductor.
std::optional<WireRules> walk_step(const WalkKind& kind, const Position& pos, const std::optional<Rule>& rule, int depth) {
    if (depth > STACK_SIZE) return std::nullopt;
    const auto loaded = cell_at(pos);
    if (!loaded) {
        queue_retry(kind, pos, rule, depth + 1);
        return std::nullopt;
    }
    const Cell& cell = *loaded;
    if (!cell.d) return std::nullopt;
    if (kind.on ? conductor_off_at(cell, rule) : conductor_on_at(cell, rule)) {
        const RulesRef rules = resolve_rules(cell.d->conductor->rules, cell);
        if (kind.on && !rule) {
            for (const Rule& r : flattenrules(*rules))
                if (connected_to_receptor(pos, r)) turnon(pos, r, depth + 1);
            return std::nullopt;
        }
        if (const auto twin = twin_of(cell, rule, kind.on))
            platform::swap_node_keep_meta(pos, {*twin, cell.ids.param1, cell.ids.param2});
        return WireRules(rule, rules);
    }
    if (const auto& effector = cell.d->effector) {
        const NodeRecord node = cell.record();
        const auto& state = zintra().state;
        const std::optional<ChangeInput> input = rule ? std::optional<ChangeInput>(*rule) : std::nullopt;
        if (kind.on) {
            changesignal(pos, node, input, state.on, depth);
            if (effector->action_on) activate(pos, node, rule, depth);
        } else {
            changesignal(pos, node, input, state.off, depth);
            if (effector->action_off && !is_powered(pos)) deactivate(pos, node, rule, depth + 1);
        }
    }
    return std::nullopt;
}

void walk(const WalkKind& kind, const Position& start, const std::optional<Rule>& start_rule, int start_depth) {
    std::vector<Frame> stack;
    if (auto wire = walk_step(kind, start, start_rule, start_depth))
        stack.emplace_back(start, start_rule, start_depth, std::move(*wire));
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next_link < f.links.size()) {
            const Rule s = f.links[f.next_link++];
            const Position target = f.target;
            const int depth = f.depth + 1;
            if (auto wire = walk_step(kind, target, s, depth)) stack.emplace_back(target, s, depth, std::move(*wire));
        } else if (f.next_rule < f.wire.get().size()) {
            const Rule& r = f.wire.get()[f.next_rule++];
            f.target = addPosRule(f.pos, r);
            f.next_link = 0;
            if (const auto target = cell_at(f.target)) {
                f.links = links_into(r, *target);
            } else {
                f.links.clear();
                queue_retry(kind, f.target, f.input, f.depth + 1);
            }
        } else {
            stack.pop_back();
        }
    }
}

void queue_effector(const char* func, const Position& pos, const Value& input, QueueParams params, int depth) {
    zintra().queue.add_action(pos, func, std::move(params), 0, input, 1.0 / depth);
}

void effector_action(const char* func, const Position& pos, const NodeRecord& node, const std::optional<Rule>& rule,
                     int depth) {
    if (rule) {
        const Value input = rule_to_value(*rule);
        queue_effector(func, pos, input, {input}, depth);
        return;
    }
    for (const Rule& r : flattenrules(*effector_get_rules(node))) effector_action(func, pos, node, r, depth + 1);
}

// Checks that every place the rules name is loaded; otherwise queues the action again.
bool rules_loaded(const char* func, const Position& pos, const RulesRef& rules) {
    for (const Rule& r : flattenrules(*rules)) {
        if (is_ignore(addPosRule(pos, r))) {
            const Value list = rules_to_value(*rules);
            zintra().queue.add_action(pos, func, {list}, 0, list, 1);
            return false;
        }
    }
    return true;
}

RulesRef param_rules(const QueueParams& params) {
    if (!params.empty())
        if (auto list = value_to_rules(params[0])) return share(std::move(*list));
    return zintra().rules.default_;
}

void run_receptor_on(const Position& pos, const RulesRef& rules) {
    if (!rules_loaded("receptor_on", pos, rules)) return;
    for (const Rule& r : flattenrules(*rules))
        for (const Rule& s : rules_link_rule_all(pos, r)) turnon(addPosRule(pos, r), s, 2);
}

void run_receptor_off(const Position& pos, const RulesRef& rules) {
    if (!rules_loaded("receptor_off", pos, rules)) return;
    for (const Rule& r : flattenrules(*rules)) {
        for (const Rule& s : rules_link_rule_all(pos, r)) {
            const Position n = addPosRule(pos, r);
            if (!connected_to_receptor(n, invertRule(r))) turnoff(n, s, 2);
            else changesignal(n, platform::read_node(n), ChangeInput(s), zintra().state.off, 2);
        }
    }
}

// Runs an effector callback on the node now at pos, if it still has that callback.
void run_effector(const Position& pos, const QueueParams& params, int which) {
    const auto node = platform::read_node_if_loaded(pos);
    if (!node) return;
    const Effector* e = get_effector(node->name);
    if (!e) return;
    if (which == 2) {
        if (!e->action_change || params.empty()) return;
        const std::string newstate = params.size() > 1 && params[1].is_text() ? params[1].as_text() : "";
        if (auto rule = value_to_rule(params[0])) e->action_change(pos, *node, ChangeInput(*rule), newstate);
        else if (auto list = value_to_rules(params[0])) e->action_change(pos, *node, ChangeInput(*list), newstate);
        return;
    }
    const auto& action = which == 0 ? e->action_on : e->action_off;
    if (!action) return;
    if (auto rule = param_rule(params, 0)) action(pos, *node, *rule);
}

} // namespace

bool is_power_on(const Position& pos, const std::optional<Rule>& rule) {
    const NodeRecord node = platform::read_node(pos);
    return is_conductor_on(node, rule) || is_receptor_on(node.name);
}

bool is_power_off(const Position& pos, const std::optional<Rule>& rule) {
    const NodeRecord node = platform::read_node(pos);
    return is_conductor_off(node, rule) || is_receptor_off(node.name);
}

bool is_powered(const Position& pos, const std::optional<Rule>& rule) {
    const RulesRef rules = inputrules_of(cell_or_none(pos));
    if (!rules) return false;
    const RuleVec tried = rule ? RuleVec{*rule} : flattenrules(*rules);
    for (const Rule& r : tried) {
        for (const Rule& e : links_out_of(r, cell_or_none(addPosRule(pos, r)))) {
            const Cell n = cell_or_none(addPosRule(pos, e));
            if (conductor_on_at(n, invertRule(e)) || receptor_on_at(n)) return true;
        }
    }
    return false;
}

bool connected_to_receptor(const Position& pos, const std::optional<Rule>& rule) {
    const RulesRef rules = inputrules_of(cell_or_none(pos));
    if (!rules) return false;
    for (const Rule& r : rule2meta(rule, *rules)) {
        for (const Rule& e : links_out_of(r, cell_or_none(addPosRule(pos, r)))) {
            Visited visited;
            if (search(addPosRule(pos, e), visited, invertRule(e), 2)) return true;
        }
    }
    return false;
}

void turnon(const Position& pos, const std::optional<Rule>& rule, int depth) { walk({"turnon", true}, pos, rule, depth); }
void turnoff(const Position& pos, const std::optional<Rule>& rule, int depth) {
    walk({"turnoff", false}, pos, rule, depth);
}

void activate(const Position& pos, const NodeRecord& node, const std::optional<Rule>& rule, int depth) {
    effector_action("activate", pos, node, rule, depth);
}

void deactivate(const Position& pos, const NodeRecord& node, const std::optional<Rule>& rule, int depth) {
    effector_action("deactivate", pos, node, rule, depth);
}

void changesignal(const Position& pos, const NodeRecord& node, const std::optional<ChangeInput>& rule,
                  const std::string& newstate, int depth) {
    if (rule) {
        const Value input = std::holds_alternative<Rule>(*rule) ? rule_to_value(std::get<Rule>(*rule))
                                                                : rules_to_value(std::get<RuleList>(*rule));
        queue_effector("change", pos, input, {input, newstate}, depth);
        return;
    }
    for (const Rule& r : flattenrules(*effector_get_rules(node)))
        changesignal(pos, node, ChangeInput(r), newstate, depth + 1);
}

void receptor_on(const Position& pos, const RulesRef& rules) {
    const Value key = rules ? rules_to_value(*rules) : Value();
    zintra().queue.add_action(pos, "receptor_on", {key}, 0, rules ? std::optional<Value>(key) : std::nullopt, 1);
}

void receptor_off(const Position& pos, const RulesRef& rules) {
    const Value key = rules ? rules_to_value(*rules) : Value();
    zintra().queue.add_action(pos, "receptor_off", {key}, 0, rules ? std::optional<Value>(key) : std::nullopt, 1);
}

void register_receptor_functions() {
    auto& q = zintra().queue;
    q.add_function("receptor_on", [](const Position& pos, const QueueParams& p) { run_receptor_on(pos, param_rules(p)); });
    q.add_function("receptor_off", [](const Position& pos, const QueueParams& p) { run_receptor_off(pos, param_rules(p)); });
}

} // namespace mods::zintra

namespace mods::duvidiz_files {

void internal() {
    using namespace zintra;
    auto& q = zintra::zintra().queue;
    q.add_function("turnon", [](const Position& pos, const QueueParams& p) { turnon(pos, param_rule(p, 0), param_depth(p, 1)); });
    q.add_function("turnoff", [](const Position& pos, const QueueParams& p) { turnoff(pos, param_rule(p, 0), param_depth(p, 1)); });
    q.add_function("activate", [](const Position& pos, const QueueParams& p) { run_effector(pos, p, 0); });
    q.add_function("deactivate", [](const Position& pos, const QueueParams& p) { run_effector(pos, p, 1); });
    q.add_function("change", [](const Position& pos, const QueueParams& p) { run_effector(pos, p, 2); });
}

} // namespace mods::duvidiz_files
