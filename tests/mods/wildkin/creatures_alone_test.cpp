// Untamed creatures that no player has been near for the leave time go; tamed ones stay.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "tests/mods/wildkin/wildkin_fixture.hpp"

namespace wildkin_test {
namespace {

// An active range of 4 blocks of 16 nodes reaches 64 nodes, so creatures at the origin keep
// running with ann 44 away, and the leave time is 20 seconds.
class CreaturesAlone : public WildkinFixture {
protected:
    // The origin stays active while "ann" stands 44 nodes away.
    CreaturesAlone() : WildkinFixture({{"creature_leave_time", "20"}, {"active_block_range", "4"}}) {
        t_.server().map().emerge_area({16, 192, -16}, {63, 215, 15});
        for (int x = -8; x <= 47; ++x)
            for (int z = -8; z <= 8; ++z) platform::write_node({double(x), 200, double(z)}, {"default:dirt"});
        // Walls keep the creatures near the origin.
        for (int x = -9; x <= 9; ++x)
            for (int z = -9; z <= 9; ++z)
                if (std::abs(x) == 9 || std::abs(z) == 9)
                    for (int y = 201; y <= 203; ++y)
                        platform::write_node({double(x), double(y), double(z)}, {"default:stone"});
    }
    void stand(double x) { ASSERT_TRUE(engine::actions::move_to(t_.server(), "ann", {x, 200.5, 0}).ok); }
    // The handle may be asked about after its object is gone; it then has no record.
    static bool alive(platform::ObjectHandle object) { return platform::entity_record(object) != nullptr; }
};

TEST_F(CreaturesAlone, AnUntamedCreatureLeavesOnceNoPlayerWasNearForTheLeaveTime) {
    const auto wild = spawn("wildkin:sheep");
    const auto tamed = spawn("wildkin:sheep", {2, 200.6, 2});
    creature(tamed).tamed = true;
    const auto rat = spawn("wildkin:rat", {-2, 200.6, 2});
    run(30);  // ann is near
    EXPECT_TRUE(alive(wild));
    EXPECT_TRUE(alive(rat));

    stand(44);
    run(15);
    // Without this return the two absences would add up to 30 seconds, past the limit of 20. With
    // it the second count stands at 15 when checked, and eight seconds more make 23.
    stand(-6);  // back in time: the count starts again
    run(2);
    stand(44);
    run(15);
    EXPECT_TRUE(alive(wild));
    run(8);
    EXPECT_FALSE(alive(wild));
    EXPECT_FALSE(alive(rat));
    EXPECT_TRUE(alive(tamed));
}

TEST_F(CreaturesAlone, TimeStoredWithItsBlockCountsAsTimeAlone) {
    spawn("wildkin:sheep", {3, 200.6, 3});
    const auto tamed = spawn("wildkin:sheep", {4, 200.6, 4});
    creature(tamed).tamed = true;
    run(0.2);
    // Blocks are 16 nodes wide, so block y 12 spans heights 192 to 207 and holds both sheep.
    const engine::BlockPos block{0, 12, 0};
    t_.server().map().unload_block(block);
    // Moves the clock on by 25 seconds while the block is stored, more than the leave time.
    t_.server().world_state().game_time += 25;
    ASSERT_NE(t_.server().map().load_block(block), nullptr);
    // Loading makes new objects, so the sheep are searched for by name instead of through their
    // old handles.
    int wild = 0, kept_tamed = 0;
    for (const auto handle : t_.server().objects().all_entities())
        if (auto* record = platform::entity_record(handle); record && record->name == "wildkin:sheep")
            (creature(handle).tamed ? kept_tamed : wild)++;
    EXPECT_EQ(wild, 0);
    EXPECT_EQ(kept_tamed, 1);
}

}  // namespace
}  // namespace wildkin_test
