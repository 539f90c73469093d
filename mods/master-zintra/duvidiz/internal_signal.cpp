// The signal engine: power tests, the receptor search, the turn-on and turn-off walks, the
// effector actions and the receptor actions.
//
// From a switch to a lamp:
// 1. The switch's punch swaps it to its "on" twin and calls `receptor_on(pos)`, which only
//    queues a `receptor_on` action (keyed by its rules, so a later call replaces it).
// 2. The queue runs it at its next step (actionqueue.cpp): `run_receptor_on` waits, queued
//    again, until every neighbour the receptor's rules name is loaded, then starts a turn-on
//    walk at each neighbour one of its rules links to.
// 3. The walk (`Walk`) swaps each off conductor it meets (a wire) to its on twin and goes on
//    along the rules of that conductor's wire; a node that is not loaded is retried later as a
//    `turnon` action.
// 4. At an effector (the lamp) the walk does not go on: it queues a `change` action and, when
//    the effector has an `action_on`, an `activate` action for the rule it came in by.
// 5. The queue's next step runs `activate` (`run_effector`): the lamp's `action_on` swaps it to
//    its lit twin. Turning the switch off runs the same way with `receptor_off` (a neighbour
//    still connected to another source keeps its power), the turn-off walk and `deactivate`
//    (only for an effector no longer powered).
//
// Walks and searches keep their own stack of frames
// and have no depth limit: each runs through the whole loaded network within the step, so the
// network ends as its sources say whatever its size. Splitting a walk over steps would let a
// later change of a source race the walk still going on; the loaded map bounds the work.
#include <algorithm>
#include <cstdint>
#include <vector>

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

int param_count(const QueueParams& params, std::size_t i, int fallback) {
    if (i >= params.size() || !params[i].is_number()) return fallback;
    const double d = params[i].as_number();
    constexpr double top = 1 << 30;
    return d > top ? static_cast<int>(top) : (d < 0 ? 0 : static_cast<int>(d));
}

// The conductors a search has entered, each with the wire it was entered by (0 = a flat list):
// an open-addressing set.
class Visited {
public:
    // False when the entry was there already.
    bool insert(const Position& pos, int wire) {
        const Key key{platform::position_hash(pos), wire};
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = slot(key);; i = (i + 1) & mask) {
            if (slots_[i] == key) return false;
            if (slots_[i].pos == empty) {
                slots_[i] = key;
                ++count_;
                return true;
            }
        }
    }
    void clear() {
        if (count_ == 0) return;
        std::fill(slots_.begin(), slots_.end(), Key{});
        count_ = 0;
    }

private:
    static constexpr std::int64_t empty = -1;  // no position hashes below 0
    struct Key {
        std::int64_t pos = empty;
        int wire = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::size_t slot(const Key& key) const {
        const auto mixed = (static_cast<std::uint64_t>(key.pos) ^ (static_cast<std::uint64_t>(key.wire) << 61)) *
                           0x9e3779b97f4a7c15ULL;
        return static_cast<std::size_t>(mixed >> shift_);
    }
    void grow() {
        std::vector<Key> old(slots_.size() < 64 ? 64 : slots_.size() * 2);
        old.swap(slots_);
        shift_ = 64;
        for (std::size_t n = slots_.size(); n > 1; n >>= 1) --shift_;
        const std::size_t mask = slots_.size() - 1;
        for (const Key& key : old) {
            if (key.pos == empty) continue;
            std::size_t i = slot(key);
            while (slots_[i].pos != empty) i = (i + 1) & mask;
            slots_[i] = key;
        }
    }
    std::vector<Key> slots_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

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

// One node of a walk or search whose neighbours are being visited: the rules of its wire and,
// for the rule being followed, the linked rules still to go.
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
    Cell target_cell;  // the node at target, read once for its links and its visit
};

enum class Found { yes, no, descend };

// The search step at one node: answers at once, or gives the wire to search on.
Found search_step(const Position& pos, const Cell& cell, Visited& visited, const Rule& rule, WireRules& wire) {
    if (receptor_on_at(cell)) return Found::yes;
    if (!cell.d || !cell.d->conductor) return Found::no;
    const RulesRef rules = resolve_rules(cell.d->conductor->rules, cell);
    if (!visited.insert(pos, rule2metaindex(rule, *rules).value_or(0))) return Found::no;
    wire = WireRules(rule, rules);
    return Found::descend;
}

bool search(const Position& start, Visited& visited, const Rule& start_rule) {
    std::vector<Frame> stack;
    WireRules wire;
    switch (search_step(start, cell_or_none(start), visited, start_rule, wire)) {
        case Found::yes: return true;
        case Found::no: return false;
        case Found::descend: stack.emplace_back(start, start_rule, 2, std::move(wire));
    }
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next_link < f.links.size()) {
            // Every link of a rule leads to the neighbour the rule names, read already.
            const Rule e = f.links[f.next_link++];
            const Position next = f.target;
            WireRules next_wire;
            switch (search_step(next, f.target_cell, visited, invertRule(e), next_wire)) {
                case Found::yes: return true;
                case Found::no: break;
                case Found::descend: stack.emplace_back(next, invertRule(e), f.depth + 1, std::move(next_wire));
            }
        } else if (f.next_rule < f.wire.get().size()) {
            {
                const Rule& r = f.wire.get()[f.next_rule++];
                f.target = addPosRule(f.pos, r);
                f.target_cell = cell_or_none(f.target);
                f.links = links_out_of(r, f.target_cell);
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
    QueueFunction retry;  // the queue function that retries an unloaded node
    bool on;
};
const WalkKind walk_on{QueueFunction::turnon, true};
const WalkKind walk_off{QueueFunction::turnoff, false};

void queue_retry(const WalkKind& kind, const Position& pos, const std::optional<Rule>& rule, int depth, int tries) {
    zintra().queue.add_action(pos, kind.retry, {rule_param(rule), depth, tries}, 0, Value(true));
}

// The twin a conductor swaps to when the rule's wire turns on or off.
std::optional<std::string> twin_of(const Cell& cell, const std::optional<Rule>& rule, bool on) {
    const Conductor& c = *cell.d->conductor;
    if (on && !c.onstate.empty()) return c.onstate;
    if (!on && !c.offstate.empty()) return c.offstate;
    return on ? get_conductor_on(cell.record(), rule) : get_conductor_off(cell.record(), rule);
}

class Walk {
public:
    explicit Walk(const WalkKind& kind) : kind_(kind) {}

    // Visits one node (its cell given when it has been read already); a conductor it swaps
    // becomes a frame whose neighbours come next.
    void visit(const Position& pos, const std::optional<Rule>& rule, int depth, const Cell* known = nullptr) {
        const auto loaded = known ? std::optional<Cell>(*known) : cell_at(pos);
        if (!loaded) {
            queue_retry(kind_, pos, rule, depth + 1, 0);
            return;
        }
        const Cell& cell = *loaded;
        if (!cell.d) return;
        if (kind_.on ? conductor_off_at(cell, rule) : conductor_on_at(cell, rule)) {
            const RulesRef rules = resolve_rules(cell.d->conductor->rules, cell);
            if (kind_.on && !rule) {
                for (const Rule& r : flattenrules(*rules))
                    if (connected_to_receptor(pos, r)) turnon(pos, r, depth + 1);
                return;
            }
            if (const auto twin = twin_of(cell, rule, kind_.on))
                platform::swap_node_keep_meta(pos, {*twin, cell.ids.param1, cell.ids.param2});
            stack_.emplace_back(pos, rule, depth, WireRules(rule, rules));
            return;
        }
        if (const auto& effector = cell.d->effector) {
            const NodeRecord node = cell.record();
            const auto& state = zintra().state;
            const std::optional<ChangeInput> input = rule ? std::optional<ChangeInput>(*rule) : std::nullopt;
            if (kind_.on) {
                changesignal(pos, node, input, state.on, depth);
                if (effector->action_on) activate(pos, node, rule, depth);
            } else {
                changesignal(pos, node, input, state.off, depth);
                if (effector->action_off && !is_powered(pos)) deactivate(pos, node, rule, depth + 1);
            }
        }
    }

    void run() {
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            if (f.next_link < f.links.size()) {
                // The cell read for the links serves the first visit; a later link finds the
                // node as the earlier visit left it.
                const bool fresh = f.next_link == 0;
                const Rule s = f.links[f.next_link++];
                const Position target = f.target;
                const Cell target_cell = f.target_cell;
                // The visit may add a frame: f is not used after it.
                visit(target, s, f.depth + 1, fresh ? &target_cell : nullptr);
            } else if (f.next_rule < f.wire.get().size()) {
                const Rule& r = f.wire.get()[f.next_rule++];
                f.target = addPosRule(f.pos, r);
                f.next_link = 0;
                if (const auto target = cell_at(f.target)) {
                    f.target_cell = *target;
                    f.links = links_into(r, *target);
                } else {
                    f.links.clear();
                    queue_retry(kind_, f.target, f.input, f.depth + 1, 0);
                }
            } else {
                stack_.pop_back();
            }
        }
    }

private:
    const WalkKind& kind_;
    std::vector<Frame> stack_;
};

void walk(const WalkKind& kind, const Position& start, const std::optional<Rule>& start_rule, int start_depth) {
    Walk w(kind);
    w.visit(start, start_rule, start_depth);
    w.run();
}

// A retried visit of a node that was not loaded: dropped after STACK_SIZE steps of waiting.
void retry(const WalkKind& kind, const Position& pos, const QueueParams& params) {
    const auto rule = param_rule(params, 0);
    const int depth = param_count(params, 1, 2);
    const int tries = param_count(params, 2, 0);
    if (tries > STACK_SIZE) return;
    if (is_ignore(pos)) {
        queue_retry(kind, pos, rule, depth + 1, tries + 1);
        return;
    }
    walk(kind, pos, rule, depth);
}

void queue_effector(QueueFunction func, const Position& pos, const Value& input, QueueParams params, int depth) {
    zintra().queue.add_action(pos, func, std::move(params), 0, input, 1.0 / depth);
}

void effector_action(QueueFunction func, const Position& pos, const NodeRecord& node, const std::optional<Rule>& rule,
                     int depth) {
    if (rule) {
        const Value input = rule_to_value(*rule);
        queue_effector(func, pos, input, {input}, depth);
        return;
    }
    for (const Rule& r : flattenrules(*effector_get_rules(node))) effector_action(func, pos, node, r, depth + 1);
}

// Checks that every place the rules name is loaded; otherwise queues the action again.
bool rules_loaded(QueueFunction func, const Position& pos, const RulesRef& rules) {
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
    if (!rules_loaded(QueueFunction::receptor_on, pos, rules)) return;
    for (const Rule& r : flattenrules(*rules))
        for (const Rule& s : rules_link_rule_all(pos, r)) turnon(addPosRule(pos, r), s, 2);
}

void run_receptor_off(const Position& pos, const RulesRef& rules) {
    if (!rules_loaded(QueueFunction::receptor_off, pos, rules)) return;
    for (const Rule& r : flattenrules(*rules)) {
        for (const Rule& s : rules_link_rule_all(pos, r)) {
            const Position n = addPosRule(pos, r);
            if (!connected_to_receptor(n, invertRule(r))) turnoff(n, s, 2);
            else changesignal(n, platform::read_node(n), ChangeInput(s), zintra().state.off, 2);
        }
    }
}

// Runs the effector callback of an effector action (activate, deactivate or change) on the node
// now at pos, if it still has that callback.
void run_effector(const Position& pos, const QueueParams& params, QueueFunction action_kind) {
    const auto node = platform::read_node_if_loaded(pos);
    if (!node) return;
    const Effector* e = get_effector(node->name);
    if (!e) return;
    if (action_kind == QueueFunction::change) {
        if (!e->action_change || params.empty()) return;
        const std::string newstate = params.size() > 1 && params[1].is_text() ? params[1].as_text() : "";
        if (auto rule = value_to_rule(params[0])) e->action_change(pos, *node, ChangeInput(*rule), newstate);
        else if (auto list = value_to_rules(params[0])) e->action_change(pos, *node, ChangeInput(*list), newstate);
        return;
    }
    const auto& action = action_kind == QueueFunction::activate ? e->action_on : e->action_off;
    if (!action) return;
    if (auto rule = param_rule(params, 0)) action(pos, *node, *rule);
}

}  // namespace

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
    Visited visited;
    for (const Rule& r : rule2meta(rule, *rules)) {
        for (const Rule& e : links_out_of(r, cell_or_none(addPosRule(pos, r)))) {
            visited.clear();  // each linked neighbour is searched afresh
            if (search(addPosRule(pos, e), visited, invertRule(e))) return true;
        }
    }
    return false;
}

void turnon(const Position& pos, const std::optional<Rule>& rule, int depth) { walk(walk_on, pos, rule, depth); }
void turnoff(const Position& pos, const std::optional<Rule>& rule, int depth) { walk(walk_off, pos, rule, depth); }

void activate(const Position& pos, const NodeRecord& node, const std::optional<Rule>& rule, int depth) {
    effector_action(QueueFunction::activate, pos, node, rule, depth);
}

void deactivate(const Position& pos, const NodeRecord& node, const std::optional<Rule>& rule, int depth) {
    effector_action(QueueFunction::deactivate, pos, node, rule, depth);
}

void changesignal(const Position& pos, const NodeRecord& node, const std::optional<ChangeInput>& rule,
                  const std::string& newstate, int depth) {
    if (rule) {
        const Value input = std::holds_alternative<Rule>(*rule) ? rule_to_value(std::get<Rule>(*rule))
                                                                : rules_to_value(std::get<RuleList>(*rule));
        queue_effector(QueueFunction::change, pos, input, {input, newstate}, depth);
        return;
    }
    for (const Rule& r : flattenrules(*effector_get_rules(node)))
        changesignal(pos, node, ChangeInput(r), newstate, depth + 1);
}

void receptor_on(const Position& pos, const RulesRef& rules) {
    const Value key = rules ? rules_to_value(*rules) : Value();
    zintra().queue.add_action(pos, QueueFunction::receptor_on, {key}, 0,
                              rules ? std::optional<Value>(key) : std::nullopt, 1);
}

void receptor_off(const Position& pos, const RulesRef& rules) {
    const Value key = rules ? rules_to_value(*rules) : Value();
    zintra().queue.add_action(pos, QueueFunction::receptor_off, {key}, 0,
                              rules ? std::optional<Value>(key) : std::nullopt, 1);
}

void register_receptor_functions() {
    auto& q = zintra().queue;
    q.add_function(QueueFunction::receptor_on,
                   [](const Position& pos, const QueueParams& p) { run_receptor_on(pos, param_rules(p)); });
    q.add_function(QueueFunction::receptor_off,
                   [](const Position& pos, const QueueParams& p) { run_receptor_off(pos, param_rules(p)); });
}

}  // namespace mods::zintra

namespace mods::duvidiz_files {

void internal() {
    using namespace zintra;
    auto& q = zintra::zintra().queue;
    q.add_function(QueueFunction::turnon, [](const Position& pos, const QueueParams& p) { retry(walk_on, pos, p); });
    q.add_function(QueueFunction::turnoff, [](const Position& pos, const QueueParams& p) { retry(walk_off, pos, p); });
    for (const auto action : {QueueFunction::activate, QueueFunction::deactivate, QueueFunction::change})
        q.add_function(action, [action](const Position& pos, const QueueParams& p) { run_effector(pos, p, action); });
}

}  // namespace mods::duvidiz_files
