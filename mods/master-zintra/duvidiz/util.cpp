// Rule-list, bit-string and table utilities, rule rotation, and rules as stored values.
#include <cmath>
#include <stdexcept>

#include "mods/master-zintra/duvidiz/rules.hpp"
#include "platform/settings.hpp"

namespace mods::zintra {

using platform::Value;

// An empty rule set leaves no wire at all instead of one empty wire, so it compares equal to a
// default list.
RuleList RuleList::flat(RuleVec rules) {
    RuleList list;
    if (!rules.empty()) list.wires.push_back(std::move(rules));
    return list;
}

// Empty wires are kept, because a wire's position in the list is its number.
RuleList RuleList::of_wires(std::vector<RuleVec> wires) {
    RuleList list;
    list.wires = std::move(wires);
    list.nested = true;
    return list;
}

// A nested list whose wires hold no rules also counts as empty.
bool RuleList::empty() const {
    for (const auto& wire : wires)
        if (!wire.empty()) return false;
    return true;
}

RulesRef share(RuleList list) { return std::make_shared<const RuleList>(std::move(list)); }

RuleVec flattenrules(const RuleList& list) {
    if (!list.nested) return list.wires.empty() ? RuleVec{} : list.wires.front();
    RuleVec all;
    for (const auto& wire : list.wires) all.insert(all.end(), wire.begin(), wire.end());
    return all;
}

namespace {
// Finds the first wire with a rule of the same offset and identical markers; the port name plays
// no part. Numbers start at 1, so callers subtract one to index.
std::optional<int> wire_holding(const Rule& rule, const RuleList& list) {
    for (std::size_t k = 0; k < list.wires.size(); ++k)
        for (const Rule& r : list.wires[k])
            if (cmpPos(r, rule) && cmpSpecial(r, rule)) return static_cast<int>(k) + 1;
    return std::nullopt;
}
}  // namespace

// A flat list or a missing rule means wire 1. Nothing is returned only when a nested list lacks
// the rule.
std::optional<int> rule2bit(const std::optional<Rule>& rule, const RuleList& list) {
    if (!list.nested || !rule) return 1;
    return wire_holding(*rule, list);
}

// Unlike rule2bit, a flat list gives nothing here.
std::optional<int> rule2metaindex(const Rule& rule, const RuleList& list) {
    if (!list.nested) return std::nullopt;
    return wire_holding(rule, list);
}

// Returns the rules that share a wire with the given one. Flat lists and a missing rule give
// everything; a rule not found in a nested list gives an empty set.
RuleVec rule2meta(const std::optional<Rule>& rule, const RuleList& list) {
    if (!list.nested || !rule) return flattenrules(list);
    const auto k = wire_holding(*rule, list);
    return k ? list.wires[static_cast<std::size_t>(*k - 1)] : RuleVec{};
}

// Gives the same link seen from the other end, so {1, 0, 0} becomes {-1, 0, 0}. Markers stay
// unchanged because both ends must carry equal ones to connect; the port name is dropped.
Rule invertRule(const Rule& rule) {
    Rule inverted;
    inverted.x = -rule.x;
    inverted.y = -rule.y;
    inverted.z = -rule.z;
    inverted.sx = rule.sx;
    inverted.sy = rule.sy;
    inverted.sz = rule.sz;
    return inverted;
}

platform::Position addPosRule(const platform::Position& pos, const Rule& rule) {
    return {pos.x + rule.x, pos.y + rule.y, pos.z + rule.z};
}

bool cmpPos(const Rule& a, const Rule& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool cmpPos(const platform::Position& a, const platform::Position& b) { return a == b; }
bool cmpSpecial(const Rule& a, const Rule& b) { return a.sx == b.sx && a.sy == b.sy && a.sz == b.sz; }
bool markers_compatible(const Rule& a, const Rule& b) {
    return !a.has_markers() || !b.has_markers() || cmpSpecial(a, b);
}

namespace {
std::optional<int> negate(std::optional<int> v) { return v ? std::optional<int>(-*v) : std::nullopt; }

// Builds each turned rule in a fresh object, so a turn reads only unrotated values. A nested list
// comes out flat, and port names are not carried over.
template <class Turn> RuleList rotate(const RuleList& list, Turn turn) {
    RuleVec turned;
    for (const Rule& r : flattenrules(list)) {
        Rule t;
        turn(r, t);
        turned.push_back(std::move(t));
    }
    return RuleList::flat(std::move(turned));
}
}  // namespace

// Quarter turn about y: {1, 0, 0} becomes {0, 0, 1}, and {0, 0, 1} becomes {-1, 0, 0}. Markers
// turn with the axes, sign included.
RuleList rotate_rules_right(const RuleList& list) {
    return rotate(list, [](const Rule& r, Rule& t) {
        t.x = -r.z, t.y = r.y, t.z = r.x;
        t.sx = negate(r.sz), t.sy = r.sy, t.sz = r.sx;
    });
}
// Undoes rotate_rules_right: {0, 0, 1} becomes {1, 0, 0}.
RuleList rotate_rules_left(const RuleList& list) {
    return rotate(list, [](const Rule& r, Rule& t) {
        t.x = r.z, t.y = r.y, t.z = -r.x;
        t.sx = r.sz, t.sy = r.sy, t.sz = negate(r.sx);
    });
}
// Quarter turn about z: {1, 0, 0} becomes {0, -1, 0}, and {0, 1, 0} becomes {1, 0, 0}.
RuleList rotate_rules_up(const RuleList& list) {
    return rotate(list, [](const Rule& r, Rule& t) {
        t.x = r.y, t.y = -r.x, t.z = r.z;
        t.sx = r.sy, t.sy = negate(r.sx), t.sz = r.sz;
    });
}
// Undoes rotate_rules_up: {0, -1, 0} becomes {1, 0, 0}.
RuleList rotate_rules_down(const RuleList& list) {
    return rotate(list, [](const Rule& r, Rule& t) {
        t.x = -r.y, t.y = r.x, t.z = r.z;
        t.sx = negate(r.sy), t.sy = r.sx, t.sz = r.sz;
    });
}

// Puts each remainder in front, so 6 yields "0", "10", then "110". There are no leading zeros, and
// zero or a negative number gives "0".
std::string dec2bin(long long n) {
    if (n <= 0) return "0";
    std::string bits;
    for (; n > 0; n /= 2) bits.insert(bits.begin(), static_cast<char>('0' + n % 2));
    return bits;
}

// Any character other than '1' counts as a zero bit, and an empty string gives 0.
long long bin2dec(const std::string& bits) {
    long long n = 0;
    for (char c : bits) n = n * 2 + (c == '1' ? 1 : 0);
    return n;
}

int getstate(const std::string& name, const std::vector<std::string>& states) {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == name) return static_cast<int>(i) + 1;
    Value list = Value::table();
    for (const auto& s : states) list.push(s);
    throw std::runtime_error(name + " doesn't mention itself in " + platform::debug_text(list));
}

// States count from 1 but their bits from 0: the first state is "0" and the third is "10".
std::string getbinstate(const std::string& name, const std::vector<std::string>& states) {
    return dec2bin(getstate(name, states) - 1);
}

// Bit 1 is the last character, so "110" has bit 2 set and bit 1 clear. Positions past the front
// read as clear, which makes up for the zeros dec2bin leaves off.
bool get_bit(const std::string& bits, int k) {
    if (k < 1 || k > static_cast<int>(bits.size())) return false;
    return bits[bits.size() - static_cast<std::size_t>(k)] == '1';
}

std::string set_bit(const std::string& bits, int k, const std::string& value) {
    // Keeps the shift below within a signed 64-bit number.
    if (k < 1 || k > 62) return bits;
    const bool is_set = get_bit(bits, k);
    const long long n = bin2dec(bits);
    // Adding only to a clear bit, and subtracting only from a set one, never carries into other
    // bits: "101" with bit 2 set is 5 + 2 = 7, "111".
    if (value == "1" && !is_set) return dec2bin(n + (1LL << (k - 1)));
    if (value == "0" && is_set) return dec2bin(n - (1LL << (k - 1)));
    return bits;
}

Value tablecopy(const Value& value) { return value; }  // values are copied whole

bool cmpAny(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (!a.is_table()) return a == b;
    for (const auto& [key, v] : a.entries())
        if (!cmpAny(v, b.get(key))) return false;
    return true;
}

Value rule_to_value(const Rule& rule) {
    Value v = Value::table();
    v.set("x", rule.x);
    v.set("y", rule.y);
    v.set("z", rule.z);
    // Name and markers are written only when present; value_to_rule reads a missing marker as
    // none.
    if (!rule.name.empty()) v.set("name", rule.name);
    if (rule.sx) v.set("sx", *rule.sx);
    if (rule.sy) v.set("sy", *rule.sy);
    if (rule.sz) v.set("sz", *rule.sz);
    return v;
}

Value rules_to_value(const RuleList& list) {
    Value v = Value::table();
    // Flat lists become an array of rules, nested ones an array of arrays. A nested list without
    // wires is stored as an empty table and reads back as flat.
    if (!list.nested) {
        for (const Rule& r : flattenrules(list)) v.push(rule_to_value(r));
        return v;
    }
    for (const auto& wire : list.wires) {
        Value w = Value::table();
        for (const Rule& r : wire) w.push(rule_to_value(r));
        v.push(std::move(w));
    }
    return v;
}

Value position_to_value(const platform::Position& pos) {
    Value v = Value::table();
    v.set("x", pos.x);
    v.set("y", pos.y);
    v.set("z", pos.z);
    return v;
}

namespace {
// A whole number within the map's reach, or nothing.
std::optional<int> whole(const Value& v, double limit) {
    if (!v.is_number()) return std::nullopt;
    const double n = v.as_number();
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined.
    if (!std::isfinite(n) || std::floor(n) != n || std::fabs(n) > limit) return std::nullopt;
    return static_cast<int>(n);
}
// A missing marker is fine, but a malformed one clears ok. The flag is never set back to true, so
// one flag covers all three markers.
std::optional<int> marker(const Value& v, bool& ok) {
    if (v.is_nil()) return std::nullopt;
    auto m = whole(v, 1e6);
    if (!m) ok = false;
    return m;
}
}  // namespace

std::optional<Rule> value_to_rule(const Value& value) {
    if (!value.is_table()) return std::nullopt;
    // Offsets must be whole numbers from -64 to 64; 65 or 0.5 on one axis rejects the rule.
    const auto x = whole(value.get("x"), 64), y = whole(value.get("y"), 64), z = whole(value.get("z"), 64);
    if (!x || !y || !z) return std::nullopt;
    Rule r;
    r.x = *x, r.y = *y, r.z = *z;
    const Value& name = value.get("name");
    // A name that is not text is ignored, whereas a bad marker rejects the whole rule.
    if (name.is_text()) r.name = name.as_text();
    bool ok = true;
    r.sx = marker(value.get("sx"), ok);
    r.sy = marker(value.get("sy"), ok);
    r.sz = marker(value.get("sz"), ok);
    if (!ok) return std::nullopt;
    return r;
}

namespace {
std::optional<RuleVec> value_to_rulevec(const std::vector<Value>& items) {
    RuleVec rules;
    for (const Value& item : items) {
        auto r = value_to_rule(item);
        // One bad entry rejects the whole list, so callers never get a partial set of connections.
        if (!r) return std::nullopt;
        rules.push_back(std::move(*r));
    }
    return rules;
}
}  // namespace

std::optional<RuleList> value_to_rules(const Value& value) {
    if (!value.is_table()) return std::nullopt;
    const auto items = value.array();
    if (items.size() != value.size()) return std::nullopt;
    // The first item decides the form: with an x it is a rule and the list is flat, otherwise each
    // item is read as a wire. An empty first wire has no x, so it still reads as nested.
    if (items.empty() || !items.front().get("x").is_nil()) {
        auto rules = value_to_rulevec(items);
        if (!rules) return std::nullopt;
        return RuleList::flat(std::move(*rules));
    }
    std::vector<RuleVec> wires;
    for (const Value& item : items) {
        if (!item.is_table()) return std::nullopt;
        auto wire = value_to_rulevec(item.array());
        if (!wire) return std::nullopt;
        wires.push_back(std::move(*wire));
    }
    return RuleList::of_wires(std::move(wires));
}

// Accepts only whole coordinates up to a million either way, so 2.5 on one axis gives no position.
std::optional<platform::Position> value_to_position(const Value& value) {
    const auto x = whole(value.get("x"), 1e6), y = whole(value.get("y"), 1e6), z = whole(value.get("z"), 1e6);
    if (!x || !y || !z) return std::nullopt;
    return platform::Position{double(*x), double(*y), double(*z)};
}

}  // namespace mods::zintra
