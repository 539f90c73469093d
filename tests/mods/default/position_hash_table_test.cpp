#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "mods/default/position_hash_table.hpp"

namespace {

// Inserts, overwrites and erases at random over a small key range, so that probe runs grow
// long and erasures land in the middle of them, checking every key against a plain map.
TEST(PositionHashTable, KeepsEveryKeyThroughInsertsAndErasesInLongProbeRuns) {
    mods::PositionHashTable<int> table;
    std::unordered_map<std::int64_t, int> expected;
    std::mt19937_64 random(4);
    // Keys that differ only in one packed axis, as the hashes of neighbouring leaves do.
    std::vector<std::int64_t> keys;
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 40; ++x) keys.push_back(x | y << 21 | std::int64_t{7} << 42);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    for (int op = 0; op < 20000; ++op) {
        const std::int64_t key = keys[pick(random)];
        if (random() % 3 == 0) {
            EXPECT_EQ(table.erase(key), expected.erase(key) == 1);
        } else {
            table[key] = op;
            expected[key] = op;
        }
        if (op % 997 != 0) continue;
        for (const std::int64_t k : keys) {
            const auto at = expected.find(k);
            ASSERT_EQ(table.contains(k), at != expected.end()) << op;
            if (at != expected.end()) {
                EXPECT_EQ(*table.find(k), at->second);
            }
        }
    }
    EXPECT_EQ(table.size(), expected.size());
    for (const auto& [k, v] : expected) EXPECT_EQ(table.at(k), v);
}

TEST(PositionHashTable, AnswersMissingAndInvalidKeysPlainly) {
    mods::PositionHashTable<int> table;
    EXPECT_FALSE(table.contains(5));
    EXPECT_EQ(table.find(5), nullptr);
    EXPECT_FALSE(table.erase(5));
    EXPECT_THROW(table.at(5), std::out_of_range);
    EXPECT_THROW(table[-1], std::invalid_argument);
    table[0] = 3;
    EXPECT_FALSE(table.contains(-1));
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(table.contains(0));
}

}  // namespace
