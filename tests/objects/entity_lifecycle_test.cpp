/*
 * Follows objects from spawning through attachment, saving, restoring and removal, and checks
 * which of them a radius search finds. Calls go through the platform functions and, for ages,
 * storage and offline players, straight to the engine's object store; both see the same objects.
 * Handles outlive what they name, so several cases keep using one after removal and expect empty
 * answers. The fixture's probe type records what activation was given, which shows the order of
 * events inside a restore.
 */
#include <gtest/gtest.h>

#include "tests/objects/objects_fixture.hpp"

namespace objects_test {
namespace {

using EntityLifecycle = ObjectsFixture;

TEST_F(EntityLifecycle, RemovedHandleAnswersNothingAndRemovingTwiceIsSafe) {
    const auto first = platform::spawn_entity({1, 2, 3}, probe_name);
    ASSERT_TRUE(first);
    ASSERT_NE(platform::entity_record(first), nullptr);
    EXPECT_EQ(platform::entity_record(first)->name, probe_name);
    EXPECT_EQ(platform::entity_record(first)->object, first);

    platform::remove_object(first);
    // The second removal comes before the purge and the third, further down, after it; both must
    // do nothing.
    platform::remove_object(first);
    EXPECT_EQ(platform::entity_record(first), nullptr);
    EXPECT_TRUE(platform::objects_in_radius({1, 2, 3}, 5).empty());
    EXPECT_EQ(platform::object_position(first), platform::Position{});
    platform::set_object_hp(first, 3);  // acts on nothing
    EXPECT_EQ(platform::object_hp(first), 0);

    objects().purge_removed();
    platform::remove_object(first);
    const auto second = platform::spawn_entity({1, 2, 3}, probe_name);
    // The new entity gets a fresh id. If ids were used again, the old handle would reach the
    // newcomer at the same spot.
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(platform::entity_record(first), nullptr);
    EXPECT_EQ(objects().all_entities(), std::vector<platform::ObjectHandle>{second});
}

TEST_F(EntityLifecycle, UndefinedTypeOrPlayerIsNotSpawnedOrRemoved) {
    EXPECT_FALSE(platform::spawn_entity({0, 0, 0}, "test:nothing_like_this"));
    const auto& player = online_player("anna");
    platform::remove_object(player.handle);
    EXPECT_TRUE(platform::object_is_player(player.handle));
    // Players are objects without an entity record, so this is null although the player is still
    // there.
    EXPECT_EQ(platform::entity_record(player.handle), nullptr);
}

TEST_F(EntityLifecycle, RemovingAParentDetachesItsRiders) {
    const auto horse = platform::spawn_entity({0, 0, 0}, probe_name);
    const auto saddle = platform::spawn_entity({0, 0, 0}, probe_name);
    // A reference, not a copy, so the checks below see the attachment change.
    auto& rider = online_player("rider");
    platform::attach_object(rider.handle, horse, "", {0, 5, 0}, {0, 0, 0});
    platform::attach_object(saddle, horse, "", {0, 1, 0}, {0, 0, 0});
    EXPECT_EQ(rider.attachment.parent, horse);
    EXPECT_EQ(rider.attachment.offset, (platform::Vector{0, 5, 0}));

    platform::remove_object(horse);
    EXPECT_FALSE(rider.attachment.attached());
    // Removal frees the attached objects but doesn't take them along: the saddle can still be
    // looked up.
    EXPECT_FALSE(objects().entity(saddle)->attachment.attached());
}

TEST_F(EntityLifecycle, AttachRefusesSelfAndLoops) {
    const auto a = platform::spawn_entity({0, 0, 0}, probe_name);
    const auto b = platform::spawn_entity({0, 0, 0}, probe_name);
    const auto c = platform::spawn_entity({0, 0, 0}, probe_name);
    // Builds a chain with c on b and b on a, so a is the root and has no parent of its own.
    platform::attach_object(b, a, "", {}, {});
    platform::attach_object(c, b, "", {}, {});
    platform::attach_object(a, c, "", {}, {});  // would close a -> c -> b -> a
    platform::attach_object(a, a, "", {}, {});
    // No object has this id, and a parent has to exist.
    platform::attach_object(a, platform::ObjectHandle{9999}, "", {}, {});
    EXPECT_FALSE(objects().entity(a)->attachment.attached());
    // The refused calls must also leave the links made earlier as they were.
    EXPECT_EQ(objects().entity(c)->attachment.parent, b);

    platform::detach_object(c);
    EXPECT_FALSE(objects().entity(c)->attachment.attached());
}

TEST_F(EntityLifecycle, ActivationGetsSavedTextAndAge) {
    struct Case {
        std::string saved;
        std::int64_t stored_seconds;
        std::int64_t expected_age;
    };
    // The second text needs its length of 4 spelled out, since a plain literal would end at the
    // NUL after one byte. A negative time, as after a clock set back, counts as age 0.
    const Case cases[] = {
        {"", 0, 0},
        {std::string("a\0b\xff", 4), 42, 42},
        {"clock ran back", -5, 0},
    };
    for (const auto& c : cases) {
        const auto handle = objects().spawn({0, 0, 0}, probe_name, c.saved, c.stored_seconds);
        ASSERT_NE(probe(handle), nullptr);
        EXPECT_EQ(probe(handle)->saved_text, c.saved);
        EXPECT_EQ(probe(handle)->age, c.expected_age);
    }
}

TEST_F(EntityLifecycle, StoredEntityComesBackWithStateBeforeActivation) {
    const auto original = objects().spawn({4, 5, 6}, probe_name, "cargo", 0);
    platform::set_object_velocity(original, {1, 0, -1});
    platform::set_object_yaw(original, 1.5);
    platform::set_object_hp(original, 7);

    // Stored at 100 and restored at 130, which makes the age given to activation 30.
    const auto stored = objects().to_stored(original, 100);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->entity_name, probe_name);
    // The prefix comes from the probe's save callback, which proves that the text was asked for at
    // storing time and not copied from the spawn.
    EXPECT_EQ(stored->saved_text, "kept:cargo");
    platform::remove_object(original);
    // A removed entity can't be stored, so the result is empty.
    EXPECT_FALSE(objects().to_stored(original, 100));

    const auto back = objects().restore(*stored, 130);
    ASSERT_NE(probe(back), nullptr);
    EXPECT_EQ(probe(back)->saved_text, "kept:cargo");
    EXPECT_EQ(probe(back)->age, 30);
    // Activation read this velocity itself. Were the velocity put back only afterwards, the probe
    // would have recorded zero.
    EXPECT_EQ(probe(back)->velocity_at_activation, (platform::Vector{1, 0, -1}));
    EXPECT_EQ(platform::object_position(back), (platform::Position{4, 5, 6}));
    EXPECT_DOUBLE_EQ(platform::object_yaw(back), 1.5);
    EXPECT_EQ(platform::object_hp(back), 7);
}

TEST_F(EntityLifecycle, ObjectsInRadiusHoldsOnlinePlayersAndLiveEntities) {
    const auto near = platform::spawn_entity({3, 4, 0}, probe_name);  // distance 5: on the edge
    // The extra 0.1 makes the distance about 5.001, just outside a radius of 5 but inside 5.1.
    const auto far = platform::spawn_entity({3, 4, 0.1}, probe_name);
    const auto gone = platform::spawn_entity({0, 0, 0}, probe_name);
    platform::remove_object(gone);
    const auto& here = online_player("here", {0, 1, 0});
    // Stands at the very centre but never goes online, so neither search may count it.
    auto& offline = objects().create_player("offline");
    offline.position = {0, 0, 0};

    const auto found = platform::objects_in_radius({0, 0, 0}, 5);
    // The order counts in this comparison: objects are expected in the order they were created,
    // not by distance.
    EXPECT_EQ(found, (std::vector<platform::ObjectHandle>{near, here.handle}));
    EXPECT_EQ(platform::objects_in_radius({0, 0, 0}, 5.1).size(), 3u);
    EXPECT_NE(far, near);
}

TEST_F(EntityLifecycle, RadiusSearchFollowsMovesAcrossGridCellsAndLargeRadii) {
    const auto a = platform::spawn_entity({1, 0, 1}, probe_name);
    const auto b = platform::spawn_entity({40, 0, 40}, probe_name);
    EXPECT_EQ(platform::objects_in_radius({0, 0, 0}, 2), std::vector<platform::ObjectHandle>{a});
    platform::set_object_position(b, {-1, 0, -1});  // into another cell, next to the centre
    platform::set_object_position(a, {100, 0, 0});
    EXPECT_EQ(platform::objects_in_radius({0, 0, 0}, 2), std::vector<platform::ObjectHandle>{b});
    // A radius this large spans many cells, yet a still comes before b although it is now the
    // farther one.
    EXPECT_EQ(platform::objects_in_radius({0, 0, 0}, 1000), (std::vector<platform::ObjectHandle>{a, b}));
    const auto c = platform::spawn_entity({0, 0, 0.5}, probe_name);
    EXPECT_EQ(platform::objects_in_radius({0, 0, 0}, 2), (std::vector<platform::ObjectHandle>{b, c}));
    platform::set_object_velocity(c, {0, 0, 30});  // moved by the step's physics
    // 30 a second for 0.1 s moves c by 3, from z 0.5 to 3.5. The search has to follow that move
    // too, although no position was set by hand.
    server_.server().step(0.1);
    EXPECT_EQ(platform::objects_in_radius({0, 0, 0}, 2), std::vector<platform::ObjectHandle>{b});
    EXPECT_EQ(platform::objects_in_radius({0, 0, 3.5}, 0.6), std::vector<platform::ObjectHandle>{c});
}

TEST_F(EntityLifecycle, DroppedItemCarriesItsStack) {
    const auto dropped = platform::spawn_dropped_item({0, 1, 0}, "test:stick 5");
    auto* instance = platform::entity_record(dropped);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->name, platform::dropped_item_entity_name());
    const auto* item = std::any_cast<platform::DroppedItem>(&instance->own);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->carried_item, "test:stick 5");
    EXPECT_TRUE(item->physical_state);
    EXPECT_FALSE(item->collect);
    // The saved text is the item string itself, so name and count survive storing.
    EXPECT_EQ(objects().to_stored(dropped, 0)->saved_text, "test:stick 5");

    EXPECT_NE(platform::lookup_entity_type(platform::dropped_item_entity_name()), nullptr);
    EXPECT_TRUE(platform::spawn_dropped_item({0, 0, 0}, platform::StackValue{"test:stone", 1, 0, ""}));
    // An empty stack gives no entity, whether it comes as text or as a value.
    EXPECT_FALSE(platform::spawn_dropped_item({0, 0, 0}, ""));
    EXPECT_FALSE(platform::spawn_dropped_item({0, 0, 0}, platform::StackValue{}));
}

}  // namespace
}  // namespace objects_test
