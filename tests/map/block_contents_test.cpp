// The content summary of a block against a count made node by node.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>

#include "engine/map/block_contents.hpp"

namespace {

using engine::MapBlock;

// What is known of one content id in a block: how many nodes hold it, and a bit for each row with
// at least one of them.
struct Summary {
    int count = 0;
    engine::RowSet rows{};
    friend bool operator==(const Summary&, const Summary&) = default;
};

std::map<platform::ContentId, Summary> counted_node_by_node(const MapBlock& block) {
    std::map<platform::ContentId, Summary> out;
    for (int i = 0; i < engine::block_volume; ++i) {
        Summary& s = out[block.content[i]];
        ++s.count;
        // A row is block_size nodes with consecutive indexes. Its bit sits in 64-bit words: row
        // 130 is word 130 / 64 = 2, bit 130 % 64 = 2.
        const int row = i / engine::block_size;
        s.rows[row / 64] |= std::uint64_t{1} << (row % 64);
    }
    return out;
}

std::map<platform::ContentId, Summary> summarised(MapBlock& block) {
    std::map<platform::ContentId, Summary> out;
    // distinct_ids brings the summary up to date, so it must run before id_counts and id_rows are
    // read; entry k of both belongs to ids[k]. Going through a map makes the order of the ids
    // irrelevant.
    const auto& ids = engine::distinct_ids(block);
    for (std::size_t k = 0; k < ids.size(); ++k) out[ids[k]] = {block.id_counts[k], block.id_rows[k]};
    return out;
}

TEST(BlockContents, CountsAndRowsMatchANodeByNodeCount) {
    std::mt19937 random(7);
    MapBlock block;
    // Uniform, then runs of every length across rows and the end, then scattered nodes.
    EXPECT_EQ(summarised(block), counted_node_by_node(block));
    for (int i = 0; i < engine::block_volume;) {
        // i moves on by the full length, so the last run may reach past the block; the inner loop
        // stops at its end.
        const int length = 1 + static_cast<int>(random() % 300);
        const auto id = static_cast<platform::ContentId>(random() % 5);
        for (int k = i; k < std::min(i + length, engine::block_volume); ++k) block.content[k] = id;
        i += length;
    }
    // Writing content directly does not tell the block that it changed. Without the new version
    // the summary made above would still count as current.
    ++block.content_version;
    EXPECT_EQ(summarised(block), counted_node_by_node(block));
    for (int n = 0; n < 40; ++n) block.content[random() % engine::block_volume] = 9;
    ++block.content_version;
    EXPECT_EQ(summarised(block), counted_node_by_node(block));
}

// The asserts' check of a current summary: a content write that skipped the version is found
// whatever it changed of the counts and rows; a summary no longer current claims nothing.
TEST(BlockContents, TheCheckFindsAWriteThatLeftTheSummaryStale) {
    struct Case {
        const char* write;
        void (*change)(MapBlock&);
    };
    // The swap leaves both counts at 2048 and changes only the rows, so a check of the counts
    // alone would miss it.
    const Case cases[] = {
        {"a new id", [](MapBlock& b) { b.content[100] = 9; }},
        {"one node to the other id", [](MapBlock& b) { b.content[5] = 2; }},
        {"two nodes swapped across rows", [](MapBlock& b) { std::swap(b.content[5], b.content[4000]); }},
        {"every node of an id gone", [](MapBlock& b) { std::fill(b.content.begin() + 2048, b.content.end(), 1); }},
    };
    for (const Case& c : cases) {
        MapBlock block;
        for (int i = 0; i < engine::block_volume; ++i) block.content[i] = i < 2048 ? 1 : 2;
        engine::distinct_ids(block);
        EXPECT_TRUE(engine::summary_matches_nodes(block)) << c.write;
        c.change(block);
        EXPECT_FALSE(engine::summary_matches_nodes(block)) << c.write;
        ++block.content_version;
        // The nodes are still changed; the check passes because the summary no longer claims to be
        // current. After distinct_ids it passes because the summary fits again.
        EXPECT_TRUE(engine::summary_matches_nodes(block)) << c.write;
        engine::distinct_ids(block);
        EXPECT_TRUE(engine::summary_matches_nodes(block)) << c.write;
    }
}

TEST(BlockContents, NextRowFindsEachRowOfTheSetInOrder) {
    engine::RowSet rows{};
    // 63 and 64 lie on either side of a word boundary, and 130 needs a whole look into the third
    // word.
    const std::vector<int> wanted = {0, 63, 64, 130, 255};
    for (int r : wanted) rows[r / 64] |= std::uint64_t{1} << (r % 64);
    std::vector<int> found;
    // next_row may return the row it starts from, hence r + 1 to move on. rows_per_block means
    // that no row is left.
    for (int r = engine::next_row(rows, 0); r < engine::rows_per_block; r = engine::next_row(rows, r + 1))
        found.push_back(r);
    EXPECT_EQ(found, wanted);
    EXPECT_EQ(engine::next_row(engine::RowSet{}, 0), engine::rows_per_block);
}

}  // namespace
