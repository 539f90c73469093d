/*
 * Checks that a region saved as text comes back at another place, and that odd, old or refused
 * files are handled without stray writes. The tests run //save and //load as chat commands, then
 * compare the chat answer, the bytes of the file and the nodes in the map. Small helpers read and
 * plant files directly, so a test can load text that //save would not produce. Saved offsets count
 * from the region's lowest corner, while loading adds them to corner 1, which is why the tests set
 * new corners between the two steps.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/inventory.hpp"
#include "tests/mods/plotwright/plotwright_fixture.hpp"

namespace {

using namespace plotwright_test;
using mods::PlotwrightTable;

class PlotwrightSchematics : public PlotwrightTest {
protected:
    std::filesystem::path file(const std::string& name) { return platform::world_dir() / "schems" / (name + ".plw"); }
    // Reads bytes as they are, so line ends compare exactly. A file that cannot be opened also
    // gives "", so an empty result alone does not show that the file exists.
    std::string read(const std::string& name) {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) {
        // An ofstream does not create missing directories, and without this the write would fail
        // unnoticed.
        std::filesystem::create_directories(file(name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next command reads it.
        std::ofstream(file(name), std::ios::binary) << text;
    }
};

TEST_F(PlotwrightSchematics, SaveWritesOneLinePerNodeAndLoadPutsThemAtCornerOne) {
    ASSERT_FALSE(std::filesystem::exists(platform::world_dir() / "schems"));
    platform::write_node({0, 200, 0}, {"default:stone", 0, 0});
    platform::write_node({1, 200, 2}, {"default:dirt", 15, 3});
    // The corners are given in mixed order on purpose. The lowest corner is (0,200,0), so the dirt
    // at (1,200,2) is saved with offset "1 0 2". The box holds 2*2*3 = 12 nodes and the ten air
    // nodes are left out.
    corners({1, 201, 2}, {0, 200, 0});
    EXPECT_EQ(answer("//save castle"), "2 nodes saved");
    EXPECT_EQ(read("castle"), "0 0 0 default:stone 0 0\n1 0 2 default:dirt 15 3");

    // This node sits at offset (0,0,1) of the place loaded into, a cell the file does not mention.
    put({10, 220, 31}, "default:wood");
    mods::plotwright().pos2.clear();  // corner 1 alone is enough
    mods::plotwright().pos1["wes"] = {10, 220, 30};
    EXPECT_EQ(answer("//load castle"), "2 nodes loaded");
    EXPECT_EQ(platform::read_node({10, 220, 30}), (NodeRecord{"default:stone", 0, 0}));
    EXPECT_EQ(platform::read_node({11, 220, 32}), (NodeRecord{"default:dirt", 15, 3}));
    EXPECT_EQ(at({10, 220, 31}), "default:wood");  // air is not saved, so not loaded

    corners({20, 200, 20}, {21, 201, 21});
    EXPECT_EQ(answer("//save empty"), "0 nodes saved");
    EXPECT_EQ(read("empty"), "");
    // The answer also proves that the empty file was written, since a missing one is answered with
    // "Could not open file".
    EXPECT_EQ(answer("//load empty"), "0 nodes loaded");
}

TEST_F(PlotwrightSchematics, ARoundTripKeepsParamsButNotMetadata) {
    put({0, 200, 0}, "default:chest", 2);
    platform::set_slot(platform::meta_inventory(platform::node_meta({0, 200, 0})), "main", 1, "default:dirt 3");
    put({1, 201, 1}, "default:torch", 4);
    corners({0, 200, 0}, {1, 201, 1});
    EXPECT_EQ(answer("//save kit"), "2 nodes saved");
    // Only the first corner matters to the load. The torch was at offset (1,1,1) from (0,200,0),
    // so it lands at (6,211,6).
    corners({5, 210, 5}, {0, 0, 0});
    EXPECT_EQ(answer("//load kit"), "2 nodes loaded");
    EXPECT_EQ(platform::read_node({5, 210, 5}), (NodeRecord{"default:chest", 0, 2}));
    EXPECT_EQ(platform::read_node({6, 211, 6}).param2, 4);
    EXPECT_TRUE(platform::list_is_empty(platform::meta_inventory(platform::node_meta({5, 210, 5})), "main"));
    // The list must exist with its 32 slots; otherwise the emptiness check above could pass on a
    // chest that was never set up.
    EXPECT_EQ(platform::list_size(platform::meta_inventory(platform::node_meta({5, 210, 5})), "main"), 32);
}

TEST_F(PlotwrightSchematics, LinesAreReadLeniently) {
    // The cases write to one origin without a reset in between, so the checks after the loop see
    // what the cases left behind together.
    const struct {
        const char* what;
        std::string text;
        std::int64_t count;
    } cases[] = {
        {"crlf, tabs, blanks, trailing words", "0 0 0\tdefault:stone   0 0\r\n1\t0  2 default:dirt 15 3 and more\r\n",
         2},
        {"junk skipped, signed offsets", "hello world\n-1 +2 0 default:stone 0 0\n", 1},
        {"unknown names are written as they are, ignore is not", "0 0 0 nosuch:node 0 7\n0 1 0 ignore 0 0\n", 1},
        {"params beyond a byte", "0 0 0 default:stone 300 0\n", 0},
        {"nothing in the format", "just some words", 0},
    };
    corners({0, 210, 0}, {0, 0, 0});
    for (const auto& c : cases) {
        EXPECT_EQ(PlotwrightTable::deserialize({0, 210, 0}, c.text).count, c.count) << c.what;
    }
    // The first case put stone here and the third replaced it. The fourth, whose param1 of 300
    // does not fit a byte, must leave that node alone.
    EXPECT_EQ(platform::read_node({0, 210, 0}), (NodeRecord{"nosuch:node", 0, 7}));
    EXPECT_EQ(platform::read_node({1, 210, 2}), (NodeRecord{"default:dirt", 15, 3}));
    EXPECT_EQ(at({-1, 212, 0}), "default:stone");
    EXPECT_EQ(at({0, 211, 0}), "air");
}

TEST_F(PlotwrightSchematics, UnknownNamesStayInTheMapAndTooManyAreRefusedWhole) {
    write("unknown", "0 0 0 gone:statue 0 0\n1 0 0 default:stone 0 0\n");
    corners({0, 210, 0}, {0, 0, 0});
    EXPECT_EQ(answer("//load unknown"), "2 nodes loaded");
    // Dropping the block from memory makes the next read depend on what was stored, so the
    // undefined name must survive storage too.
    t_.server().map().unload_block(engine::block_containing({0, 210, 0}));
    ASSERT_FALSE(platform::load_boxes({{{0, 210, 0}, {0, 210, 0}}}));
    EXPECT_EQ(at({0, 210, 0}), "gone:statue");  // read back from storage

    std::string many;
    // Counting from 0 to 256 inclusive gives 257 different names, one more than the limit.
    for (int i = 0; i <= 256; ++i) many += std::to_string(i) + " 0 5 gone:n" + std::to_string(i) + " 0 0\n";
    write("many", many);
    EXPECT_EQ(answer("//load many"),
              "Plotwright cannot load \"schems/many.plw\": it names more than 256 nodes not defined here");
    // The first listed node would have gone here, so air shows that the names are counted before
    // anything is written.
    EXPECT_EQ(at({0, 210, 5}), "air");
}

TEST_F(PlotwrightSchematics, TheOldTableFormatIsReadAsData) {
    // Tables refer to each other by their place in the outer list. Entry 1 holds {2}; entry 2
    // holds {3} and {4}, which are the position and the node, so stone goes to offset (1,0,2). The
    // second case below shares its node table 4 between two positions.
    const std::string ok =
        "return {{{2}}, {{3}, {4}}, {x = 1, y = 0, z = 2}, {name = \"default:stone\", param1 = 0, "
        "param2 = 0}}";
    const struct {
        const char* what;
        std::string text;
        std::int64_t count;
        const char* at_1_0_2 = "";  // the node then at offset (1, 0, 2), when checked
    } cases[] = {
        {"references", ok, 1, "default:stone"},
        {"keys in brackets, comments, ';'",
         "-- saved\nreturn {\n {{2};{5}},\n {{3},{4}},\n {[\"x\"]=1,[\"y\"]=0,[\"z\"]=2,},\n"
         " {[\"name\"]='default:dirt'},\n {{6},{4},},\n {x=2,y=1,z=2}\n}",
         2, "default:dirt"},
        {"a function call", "return {{{2}}, {{3}, {4}}, {x = f(), y = 0, z = 2}, {name = \"default:stone\"}}", 0},
        {"code around it", "os.exit() " + ok, 0},
        {"a missing table", "return {{{2}}, {{3}, {9}}, {x = 1, y = 0, z = 2}}", 0},
        {"a position without z", "return {{{2}}, {{3}, {4}}, {x = 1, y = 0}, {name = \"default:stone\"}}", 0},
        {"a name that is a number", "return {{{2}}, {{3}, {4}}, {x = 1, y = 0, z = 2}, {name = 5}}", 0},
        {"deep nesting", "return {{{{{{2}}}}}}", 0},
        {"text after the list", ok + " return", 0},
    };
    for (const auto& c : cases) {
        corners({0, 200, 0}, {0, 0, 0});
        write("old", c.text);
        EXPECT_EQ(answer("//load old"), std::to_string(c.count) + " nodes loaded") << c.what;
        if (*c.at_1_0_2) {
            EXPECT_EQ(at({1, 200, 2}), c.at_1_0_2) << c.what;
        }
    }
    EXPECT_EQ(at({2, 201, 2}), "default:dirt");
    // Exactly two nodes remain, both from the second case, whose dirt replaced the first case's
    // stone. The refused cases that follow therefore wrote nothing in this box.
    EXPECT_EQ(platform::find_nodes_in_box({-8, 192, -8}, {8, 208, 8}, {"default:stone", "default:dirt"}).size(), 2u);
}

TEST_F(PlotwrightSchematics, FileNamesStayInsideTheSchematicDirectory) {
    corners({0, 200, 0}, {0, 200, 0});
    // The explicit length 3 keeps the null character inside the name; built from the bare literal,
    // the string would end at "a".
    for (const std::string& bad :
         std::vector<std::string>{"", "../x", "a/b", "a\\b", "..", std::string("a\0b", 3), "tab\there"}) {
        EXPECT_EQ(answer("//save " + bad), "Invalid usage: " + bad) << bad;
        EXPECT_EQ(answer("//load " + bad), "Invalid usage: " + bad) << bad;
    }
    // Refused names must not even create the directory, so this check has to come before the test
    // makes it.
    EXPECT_FALSE(std::filesystem::exists(platform::world_dir() / "schems"));
    EXPECT_EQ(answer("//load nosuch"), "Could not open file \"schems/nosuch.plw\"");
    std::filesystem::create_directories(file("blocked"));  // a directory where the file would go
    EXPECT_EQ(answer("//save blocked"), "Could not save file to \"schems/blocked.plw\"");
    mods::plotwright().pos1.clear();
    // The missing region is reported ahead of the missing file.
    EXPECT_EQ(answer("//load nosuch"), "No Plotwright region selected");
}

}  // namespace
