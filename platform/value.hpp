#pragma once
// One value type for stored tables, settings conversion, form fields and program memory:
// nothing, a boolean, a number, a text or a table of values under keys.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Value {
public:
    enum class Kind { nil, boolean, number, text, table };
    using Entry = std::pair<Value, Value>;

    Value() = default;
    Value(bool b) : kind_(Kind::boolean), number_(b ? 1 : 0) {}
    Value(double n) : kind_(Kind::number), number_(n) {}
    Value(int n) : kind_(Kind::number), number_(n) {}
    Value(long n) : kind_(Kind::number), number_(static_cast<double>(n)) {}
    Value(long long n) : kind_(Kind::number), number_(static_cast<double>(n)) {}
    Value(unsigned n) : kind_(Kind::number), number_(n) {}
    Value(unsigned long n) : kind_(Kind::number), number_(static_cast<double>(n)) {}
    Value(unsigned long long n) : kind_(Kind::number), number_(static_cast<double>(n)) {}
    Value(std::string s) : kind_(Kind::text), text_(std::move(s)) {}
    Value(const char* s) : kind_(Kind::text), text_(s) {}
    Value(std::string_view s) : kind_(Kind::text), text_(s) {}

    static Value table();

    Kind kind() const { return kind_; }
    bool is_nil() const { return kind_ == Kind::nil; }
    bool is_boolean() const { return kind_ == Kind::boolean; }
    bool is_number() const { return kind_ == Kind::number; }
    bool is_text() const { return kind_ == Kind::text; }
    bool is_table() const { return kind_ == Kind::table; }

    bool as_bool() const { return kind_ == Kind::boolean && number_ != 0; }
    double as_number() const { return kind_ == Kind::number ? number_ : 0; }
    const std::string& as_text() const { return text_; }

    // Table access. get of an absent key (or on a non-table) gives nil; set of nil removes the key.
    // set and push on nil first make it an empty table; on a boolean, number or text they do nothing,
    // and so does set under a nil key.
    const Value& get(const Value& key) const;
    void set(const Value& key, Value value);
    // Entries ordered by key: booleans, then numbers ascending, then texts, then tables.
    const std::vector<Entry>& entries() const;
    std::size_t size() const { return entries().size(); }
    // The array part: values under keys 1..n without a gap.
    std::vector<Value> array() const;
    void push(Value value);

    // Deep comparison. Numbers compare by value (0 equals -0), and NaN equals NaN and sorts above every
    // other number, so the order is total. Kinds order as nil, boolean, number, text, table; tables
    // compare entry by entry.
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator<(const Value& a, const Value& b);

private:
    Kind kind_ = Kind::nil;
    double number_ = 0;
    std::string text_;
    std::shared_ptr<std::vector<Entry>> table_;  // copy-on-write on set
};

}  // namespace platform
