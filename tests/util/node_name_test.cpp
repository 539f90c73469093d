/*
 * Checks NodeName, which stands for a node's text but keeps one shared entry per distinct text, so
 * equal names share an index and the very same string object. The tests build names from different
 * kinds of text, compare and join them with plain strings, make them from several threads at once,
 * and carry one past the life of the server it was read from.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/map/map.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_name.hpp"
#include "platform/node_record.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::NodeName;

TEST(NodeName, OneTextIsOneNameHoweverItIsGiven) {
    const std::string text = "test:dirt_with_a_name_past_the_inline_buffer";
    const std::string longer = text + "_and_more";
    const NodeName from_chars(text.c_str());
    const NodeName from_string(text);
    // The view ends inside the longer text, with _and_more right behind it, so the name has to be
    // taken by length; reading up to a terminator would give the longer name.
    const NodeName from_view(std::string_view(longer).substr(0, text.size()));  // not terminated
    for (const NodeName& n : {from_string, from_view}) {
        EXPECT_EQ(n, from_chars);
        EXPECT_EQ(n.index(), from_chars.index());
        // Compares addresses, not contents: the names must refer to one stored string.
        EXPECT_EQ(&n.str(), &from_chars.str());
    }
    EXPECT_NE(NodeName(longer), from_chars);
    EXPECT_NE(NodeName(longer).index(), from_chars.index());
    EXPECT_EQ(std::hash<NodeName>{}(from_view), std::hash<NodeName>{}(from_chars));

    // The engine's own names are there from the start, and a record starts out as air.
    EXPECT_EQ(NodeName("air"), NodeName::air());
    EXPECT_EQ(NodeName("ignore"), NodeName::ignore());
    EXPECT_EQ(NodeName(""), NodeName());
    EXPECT_EQ(platform::NodeRecord{}.name, NodeName::air());
    EXPECT_EQ(NodeName().str(), "");
}

TEST(NodeName, ComparesAndJoinsAsItsText) {
    const NodeName name = "default:leaves";
    const std::string same = "default:leaves";
    EXPECT_TRUE(name == "default:leaves" && "default:leaves" == name);
    EXPECT_TRUE(name == same && same == name && name == std::string_view(same));
    EXPECT_TRUE(name != "default:leave" && name != std::string("default:leaves2"));
    struct Case {
        const char* other;
        std::strong_ordering expected;
    };
    // The name is on the left: against default:leavet the last letter decides, s before t, so
    // less; default:leave is a proper prefix, so the name is greater; e comes after d, so less.
    for (const Case& c :
         {Case{"default:leaves", std::strong_ordering::equal}, Case{"default:leavet", std::strong_ordering::less},
          Case{"default:leave", std::strong_ordering::greater}, Case{"", std::strong_ordering::greater},
          Case{"e", std::strong_ordering::less}}) {
        EXPECT_EQ(name <=> c.other, c.expected) << c.other;
        EXPECT_EQ(name <=> std::string(c.other), c.expected) << c.other;
        EXPECT_EQ(name <=> NodeName(c.other), c.expected) << c.other;
    }
    EXPECT_EQ(name + "_on", "default:leaves_on");
    EXPECT_EQ("x" + name, "xdefault:leaves");
    EXPECT_EQ(std::string("x") + name + ':' + NodeName("y"), "xdefault:leaves:y");
    EXPECT_TRUE(name.starts_with("default:") && name.ends_with("leaves"));
    EXPECT_EQ(name.substr(name.find(':') + 1), "leaves");

    // As a key beside strings: ordered maps with transparent comparison, and hashed sets.
    const std::map<std::string, int, std::less<>> by_text{{"default:leaves", 1}, {"default:tree", 2}};
    EXPECT_EQ(by_text.find(name)->second, 1);
    const std::unordered_set<NodeName> names{"default:leaves", "default:tree", same};
    EXPECT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.contains(name));
}

TEST(NodeName, ThreadsInterningTheSameTextsAgree) {
    constexpr int threads = 4, texts = 200;
    std::vector<std::vector<NodeName>> seen(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&seen, t] {
            // Each thread fills its own inner vector, and the outer one has its full size from the
            // start, so no thread moves another's results. The stride makes them meet the same
            // texts at different times: thread 0 takes i as it is, while thread 1 at i = 150 takes
            // 300 % 200 = 100.
            for (int i = 0; i < texts; ++i)
                seen[t].emplace_back("test:threaded_" + std::to_string((i * (t + 1)) % texts));
        });
    for (auto& w : workers) w.join();
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < texts; ++i) {
            const NodeName& n = seen[t][i];
            EXPECT_EQ(n, NodeName("test:threaded_" + std::to_string((i * (t + 1)) % texts)));
        }
}

TEST(NodeName, NamesReadFromAWorldOutliveItsServer) {
    std::optional<platform::NodeRecord> kept;
    {
        frostvale_test::TestServer t;
        platform::define_node("test:a_node_with_a_rather_long_name", {});
        t.server().map().emerge_area({0, 0, 0}, {0, 0, 0});
        platform::write_node({0, 0, 0}, {"test:a_node_with_a_rather_long_name", 0, 3});
        // A copy of the record leaves the scope, so its name must not depend on anything the
        // server owns.
        kept = platform::read_node({0, 0, 0});
        // No block was brought in this far up, so the read answers with the ignore name.
        EXPECT_EQ(platform::read_node({0, 100000, 0}).name, "ignore");
    }
    EXPECT_EQ(kept->name, "test:a_node_with_a_rather_long_name");
    EXPECT_EQ(kept->name, NodeName("test:a_node_with_a_rather_long_name"));
    EXPECT_EQ(kept->param2, 3);
}

}  // namespace
