/*
 * Turns player records into bytes and back, and checks that damaged or foreign bytes are refused.
 * Decoding writes into a record supplied by the caller and returns whether it worked; a refusal
 * must leave that record as it was. The refusal cases therefore start from known values and
 * compare them afterwards. The cases also cover an older layout, missing lists and a position
 * outside the world.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/map/world_pos.hpp"
#include "engine/objects/player_codec.hpp"

namespace {

engine::PlayerRecord sample_player() {
    auto player = engine::make_player_record("anna");
    // 1e4 / 3 has no short decimal form, so any rounding on the way would show.
    player.position = {1.25, -7.5, 1e4 / 3};
    player.look = {-0.5, 3.0};
    player.hp = 13;
    player.breath = 4;
    // Too large for 32 bits, so a narrower field would lose part of it.
    player.last_known_time = 123456789012;
    player.inventory.at("main")[0] = {"default:pick_steel", 1, 65535, ""};
    // Slot 31 is the last of the list. The 16 bytes take in the NUL in the middle and the one that
    // ends the literal, so text cut at a NUL would be noticed.
    player.inventory.at("main")[31] = {"default:book", 1, 0, std::string("line\n\0\"quoted\"\xfe", 16)};
    player.inventory.at("craft")[4] = {"default:stick", 99, 0, ""};
    // A list outside the standard set, which has to be stored under its own name.
    player.inventory["hunger"] = {platform::StackValue{":", 17, 0, ""}};
    player.privileges = {"interact", "shout", "team"};
    player.wield_index = 6;
    return player;
}

// Leaves out `dead`, which decoding works out from the health.
void expect_stored_fields_equal(const engine::PlayerRecord& a, const engine::PlayerRecord& b) {
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.look.pitch, b.look.pitch);
    EXPECT_EQ(a.look.yaw, b.look.yaw);
    EXPECT_EQ(a.hp, b.hp);
    EXPECT_EQ(a.breath, b.breath);
    EXPECT_EQ(a.last_known_time, b.last_known_time);
    EXPECT_EQ(a.inventory, b.inventory);
    EXPECT_EQ(a.privileges, b.privileges);
    EXPECT_EQ(a.wield_index, b.wield_index);
}

TEST(PlayerCodec, RoundTripKeepsEveryStoredField) {
    const auto original = sample_player();
    auto decoded = engine::make_player_record("anna");
    ASSERT_TRUE(engine::decode_player(engine::encode_player(original), decoded));
    expect_stored_fields_equal(decoded, original);
    EXPECT_FALSE(decoded.dead);

    // Only the health is set to 0 here, so the flag checked below has to come from decoding.
    auto dead = engine::make_player_record("bob");
    dead.hp = 0;
    auto back = engine::make_player_record("bob");
    ASSERT_TRUE(engine::decode_player(engine::encode_player(dead), back));
    EXPECT_TRUE(back.dead);
}

// Players stored before the wielded slot was: version 1, the same layout without its last byte.
TEST(PlayerCodec, AnOlderRecordWithoutTheWieldedSlotLoadsWieldingTheFirst) {
    std::string older = engine::encode_player(sample_player());
    // Byte 4 follows the four bytes of magic and holds the version.
    older[4] = 1;
    older.pop_back();
    auto back = engine::make_player_record("anna");
    // Any slot but the first will do: a decoder that merely skipped the field would leave 4
    // behind.
    back.wield_index = 4;
    ASSERT_TRUE(engine::decode_player(older, back));
    EXPECT_EQ(back.inventory, sample_player().inventory);
    EXPECT_EQ(back.wield_index, 1);
}

TEST(PlayerCodec, APositionBeyondTheWorldComesBackInside) {
    auto far = engine::make_player_record("far");
    far.position = {1e300, -2147483648.0, 5};
    auto back = engine::make_player_record("far");
    ASSERT_TRUE(engine::decode_player(engine::encode_player(far), back));
    // Each coordinate is limited by itself, so the 5 within range stays as it is.
    EXPECT_EQ(back.position, (platform::Position{engine::map_limit, -engine::map_limit, 5}));
}

TEST(PlayerCodec, StandardListsAreRestoredWhenMissing) {
    auto bare = engine::make_player_record("bare");
    bare.inventory.clear();
    auto back = engine::make_player_record("bare");
    // Emptied as well, so the lists found afterwards can't be left over from the target.
    back.inventory.clear();
    ASSERT_TRUE(engine::decode_player(engine::encode_player(bare), back));
    EXPECT_EQ(back.inventory.at("main").size(), 32u);
    EXPECT_EQ(back.inventory.at("craft").size(), 9u);
    EXPECT_EQ(back.inventory.at("craftpreview").size(), 1u);
}

TEST(PlayerCodec, EveryTruncationIsRejectedAndLeavesTheRecord) {
    const std::string data = engine::encode_player(sample_player());
    const auto untouched = engine::make_player_record("target");
    // Stops one short of the full size, since the whole record is valid.
    for (std::size_t length = 0; length < data.size(); ++length) {
        auto target = untouched;
        ASSERT_FALSE(engine::decode_player(std::string_view(data).substr(0, length), target)) << length;
        expect_stored_fields_equal(target, untouched);
    }
}

TEST(PlayerCodec, RandomDamageNeverHalfAppliesARecord) {
    const std::string good = engine::encode_player(sample_player());
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bad = good;
        // Replaces one to four bytes. A new byte may equal the old one or still be a legal value,
        // so decoding may succeed, and only refusals are checked.
        for (int flips = 1 + round % 4; flips > 0; --flips) bad[rng() % bad.size()] = static_cast<char>(rng());
        auto target = engine::make_player_record("target");
        target.hp = 9;
        if (!engine::decode_player(bad, target)) {
            EXPECT_EQ(target.hp, 9);
            EXPECT_EQ(target.inventory, engine::make_player_record("target").inventory);
        }
    }
}

TEST(PlayerCodec, CorruptedDataIsRejected) {
    const std::string good = engine::encode_player(engine::make_player_record("x"));
    // Offsets into the layout: magic 4, version 1, position 24, look 16, hp 4, breath 4, time 8.
    const std::size_t version_at = 4, hp_at = 4 + 1 + 24 + 16, breath_at = hp_at + 4, lists_at = breath_at + 4 + 8;
    // Overwrites as many bytes as it is given and keeps the length, so a refusal comes from the
    // value and not from a short record.
    auto with = [&](std::size_t at, std::string bytes) {
        std::string bad = good;
        bad.replace(at, bytes.size(), bytes);
        return bad;
    };
    // Numbers are stored low byte first: \x15 is 21, one above the health limit, \x0c is 12, one
    // above the breath limit, and four \xff bytes are -1. A double ending in \xf0\x7f is infinity.
    // The slot count offset skips the list count, a name length and a name of five letters. The
    // wielded slot may be 1 to 8, so 0 and 9 fall just outside.
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"not a player", "hello world, this is not a player record at all"},
        {"wrong magic", with(0, "XXXX")},
        {"newer version", with(version_at, "\x03")},
        {"wielded slot 0", with(good.size() - 1, std::string("\0", 1))},
        {"wielded slot past the hotbar", with(good.size() - 1, "\x09")},
        {"health above 20", with(hp_at, std::string("\x15\0\0\0", 4))},
        {"negative health", with(hp_at, "\xff\xff\xff\xff")},
        {"breath above 11", with(breath_at, std::string("\x0c\0\0\0", 4))},
        {"non-finite position", with(5, std::string("\0\0\0\0\0\0\xf0\x7f", 8))},
        {"list count beyond the data", with(lists_at, "\xff\xff\xff\x7f")},
        {"slot count beyond the data", with(lists_at + 4 + 4 + 5, "\xff\xff\xff\x0f")},
        {"trailing byte", good + "!"},
    };
    for (const auto& c : cases) {
        auto target = engine::make_player_record("x");
        target.hp = 9;
        EXPECT_FALSE(engine::decode_player(c.data, target)) << c.what;
        EXPECT_EQ(target.hp, 9) << c.what;
    }
}

}  // namespace
