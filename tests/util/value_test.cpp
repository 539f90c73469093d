/*
 * Exercises Value, which holds nil, a boolean, a number, a string or a table, with a focus on how
 * tables behave. Keys are found and ordered by content, also when a key is itself a table. Copies
 * share no visible state, so a nested table is changed by taking it out, editing it and setting it
 * again. Calls that do not fit, such as get on a number, give nil or do nothing instead of
 * failing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/value.hpp"

using platform::Value;

namespace {

std::vector<Value> keys_of(const Value& table) {
    std::vector<Value> keys;
    for (const auto& entry : table.entries()) keys.push_back(entry.first);
    return keys;
}

}  // namespace

TEST(Value, EntriesOrderedByKindThenValue) {
    Value t = Value::table();
    const Value inner = [] {
        Value v = Value::table();
        v.set(1, "x");
        return v;
    }();
    t.set("b", 1);
    t.set(inner, 2);
    t.set(10, 3);
    t.set(true, 4);
    t.set("a", 5);
    t.set(-2.5, 6);
    t.set(false, 7);
    // Booleans come first, then numbers, strings and tables. The table key is found again by its
    // content, and 10 and 10.0 are one key.
    const std::vector<Value> expected{false, true, -2.5, 10, "a", "b", inner};
    EXPECT_EQ(keys_of(t), expected);
    EXPECT_EQ(t.get(inner), Value(2));
    EXPECT_EQ(t.get(10.0), Value(3));
}

TEST(Value, SetReplacesAndNilRemoves) {
    // A nil value turns into a table at its first set, while the number further down stays a
    // number.
    Value t;
    t.set("k", 1);
    ASSERT_TRUE(t.is_table());
    t.set("k", "two");
    EXPECT_EQ(t.get("k"), Value("two"));
    EXPECT_EQ(t.size(), 1u);
    t.set("k", Value());
    EXPECT_TRUE(t.get("k").is_nil());
    EXPECT_EQ(t.size(), 0u);
    t.set(Value(), 1);  // a nil key is ignored
    EXPECT_EQ(t.size(), 0u);

    Value number = 5;
    number.set("k", 1);  // not a table: unchanged
    EXPECT_EQ(number, Value(5));
    EXPECT_TRUE(number.get("k").is_nil());
}

TEST(Value, CopiesAreIndependent) {
    Value a = Value::table();
    Value nested = Value::table();
    nested.set("n", 1);
    a.set("nested", nested);
    Value b = a;
    b.set("extra", true);
    // This is a copy, so its change reaches b through the set below and leaves a as it was.
    Value changed = b.get("nested");
    changed.set("n", 2);
    b.set("nested", changed);

    EXPECT_TRUE(a.get("extra").is_nil());
    EXPECT_EQ(a.get("nested").get("n"), Value(1));
    EXPECT_EQ(nested.get("n"), Value(1));
    EXPECT_EQ(b.get("nested").get("n"), Value(2));
}

TEST(Value, DeepEquality) {
    auto make = [](double n) {
        Value t = Value::table();
        Value inner = Value::table();
        inner.set("n", n);
        t.set(1, inner);
        return t;
    };
    EXPECT_EQ(make(1), make(1));
    EXPECT_NE(make(1), make(2));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(true), Value(1));
    EXPECT_EQ(Value(0.0), Value(-0.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Unlike a plain double, NaN equals itself here and sorts above 1e308, which gives it a fixed
    // place in the order.
    EXPECT_EQ(Value(nan), Value(nan));
    EXPECT_TRUE(Value(1e308) < Value(nan));
}

TEST(Value, ArrayPartStopsAtFirstGap) {
    // With keys 1, 2 and 4 set, the array part is two long. A push goes to the first gap, 3, not
    // to 5 after the largest key.
    Value t;
    t.push("a");
    t.push("b");
    t.set(4, "d");
    t.set("x", 1);
    EXPECT_EQ(t.array(), (std::vector<Value>{"a", "b"}));
    t.push("c");  // fills key 3, joining 4
    EXPECT_EQ(t.array(), (std::vector<Value>{"a", "b", "c", "d"}));
    EXPECT_TRUE(Value("text").array().empty());
}
