/*
 * Exercises the microcontroller node in two ways. Some tests prepare a program and run it directly
 * with yc_parsecode, then compare the driven ports, which the node's name carries, and the 256
 * cells kept as text in its metadata. The others submit the node's form or call update_yc and step
 * the server, so that signals, delayed code and overheating come into play. The node is placed and
 * stepped twice before programs run, because placing alone already causes a run.
 */
#include <gtest/gtest.h>

#include <map>

#include "mods/master-zintra/duvidiz_microcontroller/microcontroller.hpp"
#include "tests/mods/master-zintra/controls_fixture.hpp"

namespace {

using namespace controls_test;
namespace mc = mods::microcontroller;
using zintra::ports::PortStates;

std::vector<engine::ModuleEntry> modules() {
    auto list = control_modules();
    list.push_back({"duvidiz_microcontroller", {}, mods::load_duvidiz_microcontroller});
    return list;
}

class Microcontroller : public Controls {
protected:
    Microcontroller() : Controls(modules()) {}

    std::string eeprom() { return meta(origin, "eeprom"); }
    bool console(const std::string& line) { return server().log().contains("console", line); }
    void program(const std::string& code) {
        // Looked up by the node's present name, since that name changes with the ports it drives.
        // The handler is called directly, with the code as the only field and an empty player
        // name.
        const auto& submit = platform::lookup_node_def(name_at(origin))->on_form_submit;
        submit(origin, "", {{"code", code}}, {});
    }
    const Position origin{0, 0, 0};
};

// Ports as text: the letters that are on.
PortStates ports(const std::string& letters) {
    return {letters.find('A') != std::string::npos, letters.find('B') != std::string::npos,
            letters.find('C') != std::string::npos, letters.find('D') != std::string::npos};
}

// A refused run returns false and leaves the ports alone, but cells written before the failure
// stay: on(B)sbi(1,1)nosuch(A) ends with cell 1 set and B still off.
TEST_F(Microcontroller, ProgramsRunByTheirRules) {
    struct Case {
        std::string code;
        std::string inputs;         // recorded inputs that are on
        std::string driven_before;  // ports the node drives before the run
        std::map<int, char> cells;  // cells set before the run
        bool valid;
        // Looked at for valid programs only; otherwise driven_before must still hold.
        std::string driven_after;
        std::map<int, char> cells_after;
    };
    // Four hundred nines lie beyond the range of a double. The cell is expected to read as off,
    // like #300, and the run to stay valid.
    const std::string long_ref = "sbi(B,#" + std::string(400, '9') + ")";
    // Port letters are put in before cell numbers are read: with A on, #1A becomes #11 and finds
    // cell 11. Numbers are read whole, so #1&#12 means cells 1 and 12 and gives 1&0, off. A cell
    // index of 257, 1.5 or 1e999 writes nothing and the program goes on, while 0x10 writes cell
    // 16. A delay of 200 is accepted, 201 or nan is not.
    const Case cases[] = {
        {"if(A)on(B);if(C)on(D)>off(D);", "", "D", {}, true, "", {}},
        {"if(A)on(B);if(C)on(D)>off(D);", "C", "", {}, true, "D", {}},
        {"if(A)on(B)", "A", "", {}, true, "B", {}},
        {"if(A)on(B)", "", "", {}, false, "", {}},
        {"sbi(B,#1A)", "A", "", {{11, '1'}}, true, "B", {}},
        {"sbi(B,#300)on(C)", "", "B", {}, true, "C", {}},
        {"sbi(B,#1&#12)", "", "B", {{1, '1'}, {12, '0'}}, true, "", {}},
        {"if(!!A)on(B);", "", "", {}, true, "", {}},
        {"if(!!A)on(B);", "A", "", {}, false, "", {}},
        {"sbi(B,A~A&A~A)", "A", "B", {}, true, "", {}},
        {"sbi(B,E|A)", "", "", {}, false, "", {}},
        {"if((A))on(B);", "A", "", {}, false, "", {}},
        {"off(B,1)", "", "BC", {}, true, "C", {}},
        {"off(1,B)", "", "BC", {}, true, "C", {}},
        {"sbi(.,A)on(D)", "A", "", {}, true, "D", {}},
        {"sbi(0x10,1)sbi(2,A=B)sbi(3,1=0)", "", "", {}, true, "", {{16, '1'}, {2, '1'}, {3, '0'}}},
        {"on(B)sbi(1,1)nosuch(A)", "", "", {}, false, "", {{1, '1'}}},
        {"after(200,\"on(A)\")", "", "", {}, true, "", {}},
        {"after(201,\"on(A)\")", "", "", {}, false, "", {}},
        {"after(nan,\"on(A)\")", "", "", {}, false, "", {}},
        {"after(1e999,\"on(A)\")", "", "", {}, false, "", {}},
        {"sbi(1e999,1)sbi(257,1)sbi(1.5,1)on(A)", "", "", {}, true, "A", {}},
        {long_ref, "", "B", {}, true, "", {}},
        {"sbi(1,)on(A)", "", "", {}, true, "A", {}},
        {"on(A", "", "", {}, false, "", {}},
        {"on", "", "", {}, false, "", {}},
        {";;on(A);;", "", "", {}, true, "A", {}},
        {"if(A)on(B)>on(C);on(D)", "A", "", {}, true, "BD", {}},
        {"if(A)if(B)on(C);>on(D);", "", "", {}, true, "D", {}},
        {std::string(mc::max_program_size + 1, ';'), "", "", {}, false, "", {}},
    };
    place(origin, std::string(mc::node_prefix) + "0000");
    step(2);
    for (const auto& c : cases) {
        platform::swap_node_keep_meta(origin, {mc::node_name(ports(c.driven_before)), 0, 0});
        const auto meta = platform::node_meta(origin);
        const auto in = ports(c.inputs);
        // Stored as one more than the sum of the bits, A 1, B 2, C 4, D 8: with only C on it is 5,
        // with no input 1.
        platform::set_integer(meta, "real_portstates", 1 + in.a + 2 * in.b + 4 * in.c + 8 * in.d);
        std::string cells(256, '0');
        for (const auto& [i, v] : c.cells) cells[i - 1] = v;
        platform::set_text(meta, "eeprom", cells);

        EXPECT_EQ(mc::yc_parsecode(mc::prepare_code(c.code), origin), c.valid) << c.code;
        const auto driven = c.valid ? c.driven_after : c.driven_before;
        EXPECT_EQ(name_at(origin), mc::node_name(ports(driven))) << c.code;
        // The expectation starts from the cells as set before the run, so a write to any other
        // cell fails as well.
        for (const auto& [i, v] : c.cells_after) cells[i - 1] = v;
        EXPECT_EQ(eeprom(), cells) << c.code;
    }
}

TEST_F(Microcontroller, CommentsEndAtAColonOutsideQuotesAndPrintJoinsItsParts) {
    EXPECT_EQ(mc::prepare_code("print(\"Hello World\") :comment"), "print(\"HelloWorld\")");
    EXPECT_EQ(mc::prepare_code("print(\"a:b\"):x"), "print(\"a:b\")");
    place(origin, std::string(mc::node_prefix) + "0000");
    step(2);
    EXPECT_TRUE(mc::yc_parsecode(mc::prepare_code("print(\"Hello World\") :c"), origin));
    EXPECT_TRUE(console("HelloWorld"));
    // The parts are joined with nothing between: the quoted text, 0 for A, which is off, and 1 for
    // !A.
    EXPECT_TRUE(mc::yc_parsecode(mc::prepare_code("print(\"a:b\",A,!A)"), origin));
    EXPECT_TRUE(console("a:b01"));
    EXPECT_FALSE(mc::yc_parsecode(mc::prepare_code("print(#1&)"), origin));
}

TEST_F(Microcontroller, AProgramDrivesItsPortsThroughTheSignal) {
    place({-1, 0, 0}, "test:source_off");  // port A
    place({0, 0, 1}, "test:lamp_off");     // port B
    place(origin, std::string(mc::node_prefix) + "0000");
    EXPECT_EQ(meta(origin, "info_text"), "Unprogrammed Microcontroller");
    step(2);
    EXPECT_EQ(meta(origin, "info_text"), "Working Microcontroller\n");
    program("sbi(B, A) :B follows A");
    EXPECT_EQ(meta(origin, "code"), "sbi(B, A) :B follows A");
    switch_source({-1, 0, 0}, true);
    step(4);  // the source, the controller's change, its output's source action, the lamp
    EXPECT_EQ(name_at(origin), mc::node_name(ports("B")));
    EXPECT_EQ(name_at({0, 0, 1}), "test:lamp_on");
    switch_source({-1, 0, 0}, false);
    step(4);
    EXPECT_EQ(name_at(origin), mc::node_name(ports("")));
    EXPECT_EQ(name_at({0, 0, 1}), "test:lamp_off");
    program("on(B)nosuch()");
    EXPECT_EQ(meta(origin, "info_text"), "Code not valid!\non(B)nosuch()");
    EXPECT_EQ(name_at(origin), mc::node_name(ports("")));
}

TEST_F(Microcontroller, TheTFlopPresetTogglesOnTheFallingEdge) {
    place({-1, 0, 0}, "test:source_off");  // A
    place(origin, std::string(mc::node_prefix) + "0000");
    step(2);
    const auto& submit = platform::lookup_node_def(name_at(origin))->on_form_submit;
    submit(origin, "", {{"code", "ignored"}, {"btflop", ""}}, {});
    EXPECT_EQ(meta(origin, "code").substr(0, 9), "if(A)sbi(");
    // The rising edge only notes in cell 1 that A is on; the falling edge clears the cell and
    // flips B.
    switch_source({-1, 0, 0}, true);
    step(3);
    EXPECT_EQ(eeprom()[0], '1');
    EXPECT_EQ(name_at(origin), mc::node_name(ports("")));
    switch_source({-1, 0, 0}, false);
    step(3);
    EXPECT_EQ(eeprom()[0], '0');
    EXPECT_EQ(name_at(origin), mc::node_name(ports("B")));
}

TEST_F(Microcontroller, OnlyTheLatestAfterRunsAndProgrammingCancelsIt) {
    place(origin, std::string(mc::node_prefix) + "0000");
    step(2);
    program("after(0.5,\"on(A)\")after(1,\"on(B)\")");
    // By now the first request would have turned A on had the second not replaced it, and the
    // second is not yet due.
    step(7);
    EXPECT_EQ(name_at(origin), mc::node_name(ports("")));
    step(5);
    EXPECT_EQ(name_at(origin), mc::node_name(ports("B")));
    EXPECT_EQ(meta(origin, "info_text"), "Working Microcontroller");
    program("after(0.3,\"on(C)\")");
    // Sent before the delayed on(C) is due; C staying off shows that it was dropped.
    program("on(D)");
    step(6);
    EXPECT_EQ(name_at(origin), mc::node_name(ports("D")));
}

TEST_F(Microcontroller, AnOverlongProgramIsRefusedAndNothingOfItIsKept) {
    place(origin, std::string(mc::node_prefix) + "0000");
    step(2);
    program("sbi(1,1)");
    const std::string code = meta(origin, "code");
    const std::string form = meta(origin, "form");
    const std::string info = meta(origin, "info_text");
    // The part before the colon is short, but the whole text counts towards the limit, comment
    // included. Cell 2 staying 0 shows that the program did not run.
    program("sbi(2,1) :" + std::string(mc::max_program_size, 'x'));
    EXPECT_TRUE(console("The program is too long"));
    EXPECT_EQ(meta(origin, "code"), code);
    EXPECT_EQ(meta(origin, "form"), form);
    EXPECT_EQ(meta(origin, "info_text"), info);
    EXPECT_EQ(eeprom().substr(0, 2), "10");
}

TEST_F(Microcontroller, TwentyRunsWithinASecondOverheatIt) {
    place(origin, std::string(mc::node_prefix) + "0000");
    step(2);
    // With the run from placing this makes 19, one short of the limit. No step comes between the
    // calls, so they fall within the same second.
    for (int i = 0; i < 18; ++i) mc::update_yc(origin);  // the placing run counted one
    EXPECT_EQ(name_at(origin), mc::node_name(ports("")));
    mc::update_yc(origin);
    EXPECT_EQ(name_at(origin), "air");
    const auto objects = platform::objects_in_radius(origin, 1);
    ASSERT_EQ(objects.size(), 1u);
}

}  // namespace
