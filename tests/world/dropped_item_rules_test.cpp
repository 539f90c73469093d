// The engine's dropped items leave after their lifetime, and identical items at rest near each
// other join into one stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/objects/dropped_item.hpp"
#include "tests/world/physics_fixture.hpp"

namespace physics_test {
namespace {

using platform::Vector;

// Returns the item texts sorted, so the order in which in_radius yields handles does not matter.
// The null and name checks come before dropped_item_of, as other entities may lie within the
// radius.
std::vector<std::string> items_near(engine::Objects& objects, const Position& at) {
    std::vector<std::string> found;
    for (const auto handle : objects.in_radius(at, 3))
        if (auto* e = objects.entity(handle); e && e->instance.name == engine::dropped_item_entity_name())
            found.push_back(engine::dropped_item_of(e->instance)->carried_item);
    std::sort(found.begin(), found.end());
    return found;
}

class DroppedItemRules : public PhysicsFixture {
protected:
    // Items live 5 seconds here, so the tests that run for 2.5 seconds end before an item expires.
    DroppedItemRules() : PhysicsFixture({{"dropped_item_lifetime", "5"}}) {}
};

TEST_F(DroppedItemRules, IdenticalItemsAtRestJoinUpToAFullStack) {
    struct Case {
        const char* what;
        std::string first, second;
        double apart;
        std::vector<std::string> after;  // sorted
    };
    // 98 and 5 make 103, so one stack fills to 99 and 4 stay behind. A count of 1 is left out of
    // the text unless wear or metadata follows it.
    const Case cases[] = {
        {"counts add", "t:stone 2", "t:stone 3", 0.6, {"t:stone 5"}},
        {"up to the most a slot holds", "t:stone 98", "t:stone 5", 0.6, {"t:stone 4", "t:stone 99"}},
        {"other names stay apart", "t:stone", "t:sand", 0.6, {"t:sand", "t:stone"}},
        {"other metadata stays apart", "t:stone", "t:stone 1 0 \"marked\"", 0.6, {"t:stone", "t:stone 1 0 \"marked\""}},
        {"other wear stays apart", "t:stone", "t:stone 1 7", 0.6, {"t:stone", "t:stone 1 7"}},
        {"too far apart", "t:stone", "t:stone", 1.5, {"t:stone", "t:stone"}},
    };
    // Cases lie 4 apart along x and the search reaches 3. A second item at 0.6 is 3.4 from the
    // next case's position and stays out of its result. At 1.5 it would be 2.5 away and counted
    // there, so the case that is too far apart has to stay last.
    double x = -12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::spawn_dropped_item({x, 1, 0}, c.first);
        platform::spawn_dropped_item({x + c.apart, 1, 0}, c.second);
        x += 4;
    }
    run(2.5);
    x = -12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(items_near(objects(), {x, 1, 0}), c.after);
        x += 4;
    }
}

TEST_F(DroppedItemRules, PulledItemsAndCollectableOnesStayApart) {
    const auto a = platform::spawn_dropped_item({-8, 1, 4}, "t:stone");
    const auto pulled = platform::spawn_dropped_item({-7.5, 1, 4}, "t:stone");
    const auto b = platform::spawn_dropped_item({0, 1, 4}, "t:stone");
    const auto collectable = platform::spawn_dropped_item({0.5, 1, 4}, "t:stone");
    // Both pairs are 0.5 apart, closer than the 0.6 at which equal stones join, so the flag set on
    // one item of a pair is what keeps it separate.
    engine::dropped_item_of(*platform::entity_record(pulled))->physical_state = false;
    engine::dropped_item_of(*platform::entity_record(collectable))->collect = true;
    run(2.5);
    for (const auto handle : {a, pulled, b, collectable}) EXPECT_TRUE(platform::entity_record(handle));
}

TEST_F(DroppedItemRules, AnItemLeavesAfterItsLifetimeAndAJoinedStackKeepsTheYoungerAge) {
    // The second stone appears at 3 s and joins about 0.5 s later. At 6 s the sand is past its 5
    // s, while the stack counts as about 3 s old; at 9 s the stack is about 6 s old and gone. It
    // lives on under the older item's handle, which is why old_one can be followed throughout.
    const auto old_one = platform::spawn_dropped_item({-4, 1, -6}, "t:stone");
    const auto alone = platform::spawn_dropped_item({4, 1, -6}, "t:sand");
    run(3);
    platform::spawn_dropped_item({-3.5, 1, -6}, "t:stone");
    run(1.5);  // joined into the older item, at the younger age of 0.5 s or so
    EXPECT_EQ(items_near(objects(), {-4, 1, -6}), (std::vector<std::string>{"t:stone 2"}));
    run(1.5);
    EXPECT_FALSE(platform::entity_record(alone));  // 6 s old
    EXPECT_TRUE(platform::entity_record(old_one));
    run(3);
    EXPECT_FALSE(platform::entity_record(old_one));
}

class DroppedItemsThatStay : public PhysicsFixture {
protected:
    DroppedItemsThatStay() : PhysicsFixture({{"dropped_item_lifetime", "0"}}) {}
};

TEST_F(DroppedItemsThatStay, ALifetimeOfZeroKeepsThemForEver) {
    const auto item = platform::spawn_dropped_item({0, 1, 0}, "t:stone");
    // Twelve times the lifetime used in the tests above.
    run(60);
    EXPECT_TRUE(platform::entity_record(item));
}

}  // namespace
}  // namespace physics_test
