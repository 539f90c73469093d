/*
 * Turns a player record into one flat byte string and back. encode_player pushes the fields
 * through Writer and decode_player pulls them through Reader in the same order, so a change of
 * order or width has to be made on both sides under a new version number. Whole numbers lie low
 * byte first, and texts, lists and privileges carry their count in front. Decoding collects into
 * locals and touches the player after the last check, which is how a refused record leaves it
 * unchanged.
 */
#include "engine/objects/player_codec.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/map/world_pos.hpp"

namespace engine {

namespace {

// "FVPL" and the layout version: 2 adds the wielded slot at the end; 1 is still read.
constexpr std::string_view magic = "FVPL";
// decode_player accepts this number and 1, so raising it shuts out 2 unless that check names 2 as
// well.
constexpr std::uint8_t version = 2;
// The least bytes a stored slot takes: an empty name, count, wear and an empty metadata text.
constexpr std::size_t min_slot_bytes = 4 + 4 + 4 + 4;
constexpr int max_stack_field = 65535;

class Writer {
public:
    void bytes(std::string_view b) { out_.append(b); }
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Low byte first on any machine: 258 goes out as 02 01 00 00.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Negative numbers wrap to unsigned here and wrap back in Reader::i32.
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(s);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Every read checks the bytes left; a failed read leaves the reader failed for good.
class Reader {
public:
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit Reader(std::string_view in) : in_(in) {}

    bool ok() const { return ok_; }
    bool at_end() const { return ok_ && in_.empty(); }
    std::size_t left() const { return in_.size(); }
    void fail() { ok_ = false; }

    // A short read takes nothing and gives an empty view, from which the number reads make 0.
    std::string_view bytes(std::size_t n) {
        if (!ok_ || in_.size() < n) {
            ok_ = false;
            return {};
        }
        auto b = in_.substr(0, n);
        in_.remove_prefix(n);
        return b;
    }
    std::uint64_t unsigned_bytes(int n) {
        const auto b = bytes(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < b.size(); ++i) v |= std::uint64_t{static_cast<unsigned char>(b[i])} << (8 * i);
        return v;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(unsigned_bytes(1)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(unsigned_bytes(4)); }
    int i32() { return static_cast<int>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(unsigned_bytes(8)); }
    // NaN and infinity fail the read, so an accepted position or angle is finite.
    double f64() {
        const double v = std::bit_cast<double>(unsigned_bytes(8));
        if (!std::isfinite(v)) ok_ = false;
        return v;
    }
    // bytes() checks the length against what is left before the string is built, so a huge length
    // allocates nothing.
    std::string text() {
        const std::uint32_t n = u32();
        return std::string(bytes(n));
    }
    // An out-of-range value is still returned; callers check ok() before using it.
    int ranged(int lo, int hi) {
        const int v = i32();
        if (v < lo || v > hi) ok_ = false;
        return v;
    }

private:
    std::string_view in_;
    bool ok_ = true;
};

void write_position(Writer& w, const platform::Position& p) {
    w.f64(p.x);
    w.f64(p.y);
    w.f64(p.z);
}

platform::Position read_position(Reader& r) {
    platform::Position p;
    p.x = r.f64();
    p.y = r.f64();
    p.z = r.f64();
    return p;
}

std::optional<InventoryLists> read_lists(Reader& r) {
    InventoryLists lists;
    const std::uint32_t count = r.u32();
    // The ok() test ends the loop at the first failed read, however large the count claims to be.
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        std::string name = r.text();
        const std::uint32_t slots = r.u32();
        // Bounds the allocation below by the data at hand: with 160 bytes left, 10 slots pass and
        // 11 are refused.
        if (!r.ok() || name.empty() || lists.count(name) || slots > r.left() / min_slot_bytes) return std::nullopt;
        InventoryList list(slots);
        for (auto& stack : list) {
            stack.name = r.text();
            stack.count = r.ranged(0, max_stack_field);
            stack.wear = r.ranged(0, max_stack_field);
            stack.metadata = r.text();
        }
        lists.emplace(std::move(name), std::move(list));
    }
    if (!r.ok()) return std::nullopt;
    return lists;
}

std::optional<platform::PrivilegeSet> read_privileges(Reader& r) {
    platform::PrivilegeSet privileges;
    const std::uint32_t count = r.u32();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        std::string name = r.text();
        if (name.empty()) r.fail();
        privileges.insert(std::move(name));
    }
    if (!r.ok()) return std::nullopt;
    return privileges;
}

// Grows a short or missing list with empty stacks and never shrinks one: for a size of 32, a list
// of 20 becomes 32 and a list of 40 stays 40.
void ensure_list(InventoryLists& lists, const char* name, int size) {
    auto& list = lists[name];
    if (list.size() < static_cast<std::size_t>(size)) list.resize(size);
}

}  // namespace

std::string encode_player(const PlayerRecord& player) {
    Writer w;
    w.bytes(magic);
    w.u8(version);
    write_position(w, player.position);
    w.f64(player.look.pitch);
    w.f64(player.look.yaw);
    w.i32(player.hp);
    w.i32(player.breath);
    w.u64(static_cast<std::uint64_t>(player.last_known_time));
    w.u32(static_cast<std::uint32_t>(player.inventory.size()));
    for (const auto& [name, list] : player.inventory) {
        w.text(name);
        w.u32(static_cast<std::uint32_t>(list.size()));
        for (const auto& stack : list) {
            w.text(stack.name);
            w.i32(stack.count);
            w.i32(stack.wear);
            w.text(stack.metadata);
        }
    }
    w.u32(static_cast<std::uint32_t>(player.privileges.size()));
    for (const auto& privilege : player.privileges) w.text(privilege);
    // Clamped because decode_player refuses a slot outside 1..hotbar_size, and with it the whole
    // record.
    w.u8(static_cast<std::uint8_t>(std::clamp(player.wield_index, 1, hotbar_size)));
    return w.take();
}

bool decode_player(std::string_view data, PlayerRecord& player) {
    Reader r(data);
    if (r.bytes(magic.size()) != magic) return false;
    const std::uint8_t stored_version = r.u8();
    if (stored_version != 1 && stored_version != version) return false;
    const platform::Position position = read_position(r);
    LookAngles look;
    look.pitch = r.f64();
    look.yaw = r.f64();
    const int hp = r.ranged(0, platform::max_health);
    const int breath = r.ranged(0, platform::max_breath);
    const std::int64_t last_known_time = r.i64();
    // One test covers the reads above, since a failed reader stays failed.
    if (!r.ok()) return false;
    auto lists = read_lists(r);
    if (!lists) return false;
    auto privileges = read_privileges(r);
    if (!privileges) return false;
    // Version 1 ends after the privileges, so its players start with slot 1.
    int wield_index = 1;
    if (stored_version >= 2) {
        // With no byte left this gives 0, which the range check refuses.
        wield_index = r.u8();
        if (wield_index < 1 || wield_index > hotbar_size) return false;
    }
    if (!r.at_end()) return false;

    ensure_list(*lists, "main", main_list_size);
    ensure_list(*lists, "craft", craft_list_size);
    ensure_list(*lists, "craftpreview", craftpreview_list_size);
    player.position = clamped_into_world(position);  // a stored position beyond the world comes back inside
    player.look = look;
    player.hp = hp;
    player.breath = breath;
    // Not stored but derived: a record saved at 0 health comes back dead.
    player.dead = hp == 0;
    player.last_known_time = last_known_time;
    player.inventory = std::move(*lists);
    player.privileges = std::move(*privileges);
    player.wield_index = wield_index;
    return true;
}

}  // namespace engine
