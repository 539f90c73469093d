// The flag record at a place, found through the place index, answers as a scan of every team's
// list (teams by name, then list order) does, whatever changed the lists in between.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/mods/duravavuvuraze/zov_fixture.hpp"

namespace {

using mods::zov_records::FlagPtr;
using mods::zov_records::FlagRecord;
using platform::Position;
using zov_test::ZovFixture;

// The first record at the place, and how many more stand there (each one reported).
struct ScanAnswer {
    FlagPtr found;
    int reports = 0;
};

// The plain reference answer: the first match in walking order wins and each further match counts
// as one report, so three records at one place give that first one and two reports.
ScanAnswer scan(mods::ZovTable& z, const Position& p) {
    ScanAnswer answer;
    for (const auto& [name, t] : z.teams)
        for (const FlagPtr& f : t.flags) {
            if (f->x != p.x || f->y != p.y || f->z != p.z) continue;
            if (answer.found) ++answer.reports;
            else answer.found = f;
        }
    return answer;
}

class ZovFlagRecords : public ZovFixture {
protected:
    // ann is online to receive the error lines; her chat is where reports are counted.
    ZovFlagRecords() {
        make_team("red");
        member("ann", "red");
    }
    int reports_heard() {
        int n = 0;
        // rfind with position 0 tests for a prefix, and each match adds 1. The clearing below
        // makes the next call count new lines only.
        for (const auto& line : chat("ann")) n += line.rfind("[ZOV ERROR] Multiple teams", 0) == 0;
        clear_chat("ann");
        return n;
    }
};

TEST_F(ZovFlagRecords, AnswersAsTheScanOnRandomFlagSets) {
    // The fixed seed repeats the same sequence of changes, so a failing round can be run again.
    std::mt19937 random(11);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const char* const names[] = {"red", "blue", "green"};
    // Red exists already; the other two are created by the indexing itself and get just a name.
    for (const char* name : names) z().teams[name].data.name = name;
    for (int round = 0; round < 40; ++round) {
        // Change the lists the ways the game does: records appended, erased, lists cleared.
        for (const char* name : names) {
            // The lists are changed behind the index's back, with no call to tell it, so get_flag
            // has to notice each kind of change itself.
            auto& flags = z().teams[name].flags;
            const int change = pick(0, 9);
            if (change == 0) {
                flags.clear();
            } else if (change <= 3 && !flags.empty()) {
                flags.erase(flags.begin() + pick(0, int(flags.size()) - 1));
            } else {
                // Also reached when there is nothing to erase. The coordinates allow only 7 x 2 x
                // 7 = 98 places, so records soon share a place, within a team and between teams.
                for (int n = pick(1, 6); n > 0; --n)
                    flags.push_back(
                        std::make_shared<FlagRecord>(FlagRecord{pick(-3, 3), pick(0, 1), pick(-3, 3), name, {}, {}}));
            }
        }
        // Drops lines left from before, so the first lookup of the round starts at zero.
        reports_heard();
        // The box is one node wider on each side than where flags can be, so places that are
        // certainly empty are asked for too.
        for (int x = -4; x <= 4; ++x)
            for (int y = -1; y <= 2; ++y)
                for (int zz = -4; zz <= 4; ++zz) {
                    const Position p{double(x), double(y), double(zz)};
                    const ScanAnswer expected = scan(z(), p);
                    EXPECT_EQ(z().area.get_flag(p), expected.found)
                        << "round " << round << " at " << x << ',' << y << ',' << zz;
                    EXPECT_EQ(reports_heard(), expected.reports) << "round " << round;
                }
    }
}

TEST_F(ZovFlagRecords, OnlyTheExactPlaceHoldsARecord) {
    z().teams["red"].flags.push_back(std::make_shared<FlagRecord>(FlagRecord{2, 0, 2, "red", {}, {}}));
    EXPECT_TRUE(z().area.get_flag(Position{2, 0, 2}));
    // Negative zero equals zero in a comparison of doubles, so an index that works on the bits or
    // the text of a coordinate would miss this one.
    EXPECT_TRUE(z().area.get_flag(Position{2, -0.0, 2}));
    // Rounding to whole nodes would wrongly match the fractional places, such as 2.4 to 2. NaN
    // equals nothing, and 1e300 is far outside what an integer key can hold.
    for (const Position& p : {Position{2.4, 0, 2}, Position{2, 0.5, 2}, Position{1.6, 0, 2},
                              Position{std::nan(""), 0, 2}, Position{2, 0, 1e300}})
        EXPECT_FALSE(z().area.get_flag(p)) << p.x << ',' << p.y << ',' << p.z;
    EXPECT_FALSE(z().area.get_flag(std::nullopt));
}

}  // namespace
