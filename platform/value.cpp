/*
 * Implements the table side of a value and the total order over all kinds. A table is a vector of
 * entries kept sorted by key with no duplicates and no nil values. Lookup, insertion and the array
 * functions all rely on that order through the binary search in find_key. Copies of a value share
 * one vector until set is called on one of them, which then clones it first.
 */
#include "platform/value.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int compare_numbers(double a, double b) {
    const bool a_nan = std::isnan(a), b_nan = std::isnan(b);
    // Plain < would call NaN equal to every number and break the binary search. Here NaN against 5
    // gives 1 - 0 = 1, and two NaNs give 0.
    if (a_nan || b_nan) return static_cast<int>(a_nan) - static_cast<int>(b_nan);
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compare(const Value& a, const Value& b);

int compare_entries(const std::vector<Value::Entry>& a, const std::vector<Value::Entry>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // An entry's key decides before its value; when one table is a prefix of the other, the
        // shorter sorts first.
        if (int c = compare(a[i].first, b[i].first)) return c;
        if (int c = compare(a[i].second, b[i].second)) return c;
    }
    return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
}

int compare(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return a.kind() < b.kind() ? -1 : 1;
    switch (a.kind()) {
        case Value::Kind::nil: return 0;
        case Value::Kind::boolean: return static_cast<int>(a.as_bool()) - static_cast<int>(b.as_bool());
        case Value::Kind::number: return compare_numbers(a.as_number(), b.as_number());
        case Value::Kind::text: {
            const int c = a.as_text().compare(b.as_text());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Value::Kind::table:
            // Copies that still share their vector are equal without walking the entries.
            if (&a.entries() == &b.entries()) return 0;
            return compare_entries(a.entries(), b.entries());
    }
    return 0;
}

// Lives for the whole program, so entries() can return a reference even for a value that has no
// table.
const std::vector<Value::Entry>& no_entries() {
    static const std::vector<Value::Entry> empty;
    return empty;
}

const Value& nil_value() {
    static const Value nil;
    return nil;
}

template <class Entries> auto find_key(Entries& entries, const Value& key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const Value::Entry& e, const Value& k) { return compare(e.first, k) < 0; });
}

// The number of values under keys 1..n without a gap.
std::size_t array_length(const std::vector<Value::Entry>& entries) {
    std::size_t n = 0;
    // Starts at the first key not below 1, so booleans and smaller numbers are passed over. Keys
    // 0, 1, 2, 4 give 2: the walk stops at 4 because 3 was expected.
    for (auto it = find_key(entries, Value(1)); it != entries.end(); ++it) {
        if (!it->first.is_number() || it->first.as_number() != static_cast<double>(n + 1)) break;
        ++n;
    }
    return n;
}

}  // namespace

Value Value::table() {
    Value v;
    v.kind_ = Kind::table;
    v.table_ = std::make_shared<std::vector<Entry>>();
    return v;
}

const Value& Value::get(const Value& key) const {
    if (kind_ != Kind::table || key.is_nil()) return nil_value();
    const auto& list = *table_;
    auto it = find_key(list, key);
    // The search yields the first key not less than the wanted one, which may be a different key,
    // so equality is checked separately.
    if (it == list.end() || compare(it->first, key) != 0) return nil_value();
    return it->second;
}

void Value::set(const Value& key, Value value) {
    if (key.is_nil()) return;
    if (kind_ == Kind::nil) *this = table();
    if (kind_ != Kind::table) return;
    // Clone before writing, or other holders of this vector would see the change. Storing a table
    // inside itself also lands here, since the value argument holds a second reference; the table
    // then contains its earlier state, not a cycle.
    if (table_.use_count() > 1) table_ = std::make_shared<std::vector<Entry>>(*table_);
    auto& list = *table_;
    // Keys given in ascending order append without a search.
    if (list.empty() || compare(list.back().first, key) < 0) {
        // The key is above all present ones, so a nil value has nothing to remove.
        if (!value.is_nil()) list.emplace_back(key, std::move(value));
        return;
    }
    auto it = find_key(list, key);
    const bool present = it != list.end() && compare(it->first, key) == 0;
    if (value.is_nil()) {
        if (present) list.erase(it);
    } else if (present) {
        it->second = std::move(value);
    } else {
        // The search position is where the key belongs, so inserting there keeps the order.
        list.emplace(it, key, std::move(value));
    }
}

const std::vector<Value::Entry>& Value::entries() const { return kind_ == Kind::table ? *table_ : no_entries(); }

std::vector<Value> Value::array() const {
    const auto& list = entries();
    const std::size_t n = array_length(list);
    std::vector<Value> out;
    out.reserve(n);
    for (auto it = find_key(list, Value(1)); out.size() < n; ++it) out.push_back(it->second);
    return out;
}

// Fills the first gap after the array part: with keys 1, 2, 4 the value goes under 3, and the
// array part then has length 4. Pushing nil stores nothing.
void Value::push(Value value) {
    if (kind_ == Kind::nil) *this = table();
    if (kind_ != Kind::table) return;
    set(Value(static_cast<double>(array_length(*table_) + 1)), std::move(value));
}

bool operator==(const Value& a, const Value& b) { return compare(a, b) == 0; }
bool operator<(const Value& a, const Value& b) { return compare(a, b) < 0; }

}  // namespace platform
