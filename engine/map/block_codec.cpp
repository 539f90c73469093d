// The stored form of one block (format 1), all numbers little-endian; "varint" is unsigned
// LEB128, "svarint" a zigzag-coded varint, "text" a varint length and that many bytes:
//
//   "FVBK"  u8 version (1)
//   varint N, then N texts: the node names present, numbered 0..N-1 in order of first appearance
//   content: runs of (varint length, varint name number) covering the 4096 nodes in index order
//   param1:  runs of (varint length, u8 value), likewise
//   param2:  runs of (varint length, u8 value), likewise
//   varint M, then M node metadata: varint node index, varint F fields (text key, text value),
//            varint L lists (text name, varint S slots of: text item name, svarint count,
//            varint wear, text item metadata)
//   varint T, then T node timers: varint node index, f64 timeout, f64 elapsed
//   varint O, then O stored objects: text entity name, f64 x y z, f64 velocity x y z, f64 yaw,
//            svarint hp, text saved text, svarint stored-at time
//   u64 FNV-1a hash of every byte before it
//
// Reading refuses the whole block at the first thing out of place (bad hash, version, a run
// past the 4096 nodes, a number out of range, bytes left over).
#include "engine/map/block_codec.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/inventory/stored_names.hpp"
#include "engine/map/block_contents.hpp"
#include "engine/map/byte_stream.hpp"
#include "engine/map/run_starts.hpp"
#include "engine/map/world_pos.hpp"

namespace engine {

namespace {

constexpr std::string_view magic = "FVBK";
constexpr std::uint8_t format_version = 1;
constexpr std::size_t checksum_size = 8;

template <class T> void write_runs(ByteWriter& w, const std::array<T, block_volume>& values, auto&& write_value) {
    for_each_run(run_starts(values), [&](std::size_t first, std::size_t length) {
        w.varint(length);
        write_value(values[first]);
    });
}

// Reads runs until exactly `n` values are filled; false on overrun or a bad value.
template <class T> bool read_runs(ByteReader& r, T* out, int n, auto&& read_value) {
    int filled = 0;
    while (filled < n && r.ok()) {
        const auto run = static_cast<int>(r.bounded(static_cast<std::uint64_t>(n - filled)));
        if (run == 0) return false;
        const T value = read_value();
        if (!r.ok()) return false;
        std::fill(out + filled, out + filled + run, value);
        filled += run;
    }
    return r.ok() && filled == n;
}

void write_stack(ByteWriter& w, const platform::StackValue& s) {
    w.text(s.name);
    w.svarint(s.count);
    w.varint(static_cast<std::uint64_t>(std::max(0, s.wear)));
    w.text(s.metadata);
}

bool read_stack(ByteReader& r, platform::StackValue& s) {
    s.name = r.text();
    const std::int64_t count = r.svarint();
    if (count < 0 || count > std::numeric_limits<int>::max()) return false;
    s.count = static_cast<int>(count);
    s.wear = static_cast<int>(r.bounded(platform::max_wear));
    s.metadata = r.text();
    return r.ok();
}

void write_meta(ByteWriter& w, const NodeMetaData& m) {
    w.varint(m.fields.size());
    for (const auto& [key, value] : m.fields) {
        w.text(key);
        w.text(value);
    }
    w.varint(m.lists.size());
    for (const auto& [name, list] : m.lists) {
        w.text(name);
        w.varint(list.size());
        for (const auto& stack : list) write_stack(w, stack);
    }
}

bool read_meta(ByteReader& r, NodeMetaData& m) {
    const auto fields = r.bounded(r.remaining());
    for (std::uint64_t i = 0; i < fields && r.ok(); ++i) {
        std::string key = r.text();
        std::string value = r.text();
        m.fields[std::move(key)] = std::move(value);
    }
    const auto lists = r.bounded(r.remaining());
    for (std::uint64_t i = 0; i < lists && r.ok(); ++i) {
        std::string name = r.text();
        const auto slots = r.bounded(r.remaining());
        InventoryList list;
        list.reserve(slots);
        for (std::uint64_t s = 0; s < slots && r.ok(); ++s) {
            platform::StackValue stack;
            if (!read_stack(r, stack)) return false;
            list.push_back(std::move(stack));
        }
        m.lists[std::move(name)] = std::move(list);
    }
    return r.ok();
}

void write_object(ByteWriter& w, const StoredObject& o) {
    w.text(o.entity_name);
    for (double v : {o.pos.x, o.pos.y, o.pos.z, o.velocity.x, o.velocity.y, o.velocity.z, o.yaw}) w.f64(v);
    w.svarint(o.hp);
    w.text(o.saved_text);
    w.svarint(o.stored_at);
}

bool read_object(ByteReader& r, StoredObject& o) {
    o.entity_name = r.text();
    // Positions and speeds beyond the world's limits are brought inside them.
    o.pos = clamped_into_world({r.f64(), r.f64(), r.f64()});
    o.velocity = clamped_velocity({r.f64(), r.f64(), r.f64()});
    o.yaw = r.f64();
    if (!std::isfinite(o.yaw)) o.yaw = 0;
    const std::int64_t hp = r.svarint();
    if (hp < std::numeric_limits<int>::min() || hp > std::numeric_limits<int>::max()) return false;
    o.hp = static_cast<int>(hp);
    o.saved_text = r.text();
    o.stored_at = r.svarint();
    return r.ok();
}

}  // namespace

std::string encode_block(const MapBlock& block, const Registry& registry) {
    // Writing reads every node anyway: the place to catch a content write that left the
    // block's summary stale.
    assert(summary_matches_nodes(block));
    // Local name table: each content id present gets the next small number, in order of first
    // appearance. Runs of content are runs of those numbers.
    std::vector<platform::ContentId> names;
    const auto local_number = [&names](platform::ContentId id) {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == id) return static_cast<std::uint32_t>(k);
        names.push_back(id);
        return static_cast<std::uint32_t>(names.size() - 1);
    };
    ByteWriter runs;
    write_runs(runs, block.content, [&](platform::ContentId id) { runs.varint(local_number(id)); });

    ByteWriter w;
    w.raw(magic);
    w.u8(format_version);
    w.varint(names.size());
    for (platform::ContentId id : names) w.text(registry.content_name(id));
    w.raw(runs.bytes());
    write_runs(w, block.param1, [&](std::uint8_t v) { w.u8(v); });
    write_runs(w, block.param2, [&](std::uint8_t v) { w.u8(v); });

    std::size_t meta_count = 0;
    for (const auto& [index, m] : block.meta) meta_count += m.empty() ? 0 : 1;
    w.varint(meta_count);
    for (const auto& [index, m] : block.meta) {
        if (m.empty()) continue;
        w.varint(index);
        write_meta(w, m);
    }
    w.varint(block.timers.size());
    for (const auto& [index, t] : block.timers) {
        w.varint(index);
        w.f64(t.timeout);
        w.f64(t.elapsed);
    }
    w.varint(block.stored_objects.size());
    for (const auto& o : block.stored_objects) write_object(w, o);

    w.u64(fnv1a64(w.bytes()));
    return w.take();
}

bool decode_block_into(std::string_view data, BlockPos pos, Registry& registry, MapBlock& out) {
    if (data.size() < magic.size() + 1 + checksum_size) return false;
    const std::string_view body = data.substr(0, data.size() - checksum_size);
    ByteReader tail(data.substr(body.size()));
    if (tail.u64() != fnv1a64(body)) return false;
    if (body.substr(0, magic.size()) != magic) return false;

    ByteReader r(body.substr(magic.size()));
    if (r.u8() != format_version) return false;

    out.pos = pos;
    out.meta.clear();
    out.timers.clear();
    out.stored_objects.clear();
    out.dirty = false;

    const auto name_count = r.bounded(block_volume);
    std::vector<platform::ContentId> ids;
    ids.reserve(name_count);
    for (std::uint64_t i = 0; i < name_count && r.ok(); ++i) {
        const std::string name = r.text();
        if (name.empty()) return false;
        ids.push_back(registry.content_id(name));
    }
    if (!r.ok() || ids.empty()) return false;
    if (!read_runs(r, out.content.data(), block_volume, [&] {
            const auto local = r.bounded(ids.size() - 1);
            return ids[local];
        }))
        return false;
    if (!read_runs(r, out.param1.data(), block_volume, [&] { return r.u8(); })) return false;
    if (!read_runs(r, out.param2.data(), block_volume, [&] { return r.u8(); })) return false;

    const auto meta_count = r.bounded(block_volume);
    for (std::uint64_t i = 0; i < meta_count && r.ok(); ++i) {
        const auto index = static_cast<std::uint16_t>(r.bounded(block_volume - 1));
        NodeMetaData m;
        if (!read_meta(r, m)) return false;
        resolve_stored_names(registry, m.lists);
        out.meta[index] = std::move(m);
    }
    const auto timer_count = r.bounded(block_volume);
    for (std::uint64_t i = 0; i < timer_count && r.ok(); ++i) {
        const auto index = static_cast<std::uint16_t>(r.bounded(block_volume - 1));
        NodeTimer t;
        t.timeout = r.f64();
        t.elapsed = r.f64();
        out.timers[index] = t;
    }
    const auto object_count = r.bounded(r.remaining());
    for (std::uint64_t i = 0; i < object_count && r.ok(); ++i) {
        StoredObject o;
        if (!read_object(r, o)) return false;
        out.stored_objects.push_back(std::move(o));
    }
    return r.ok() && r.at_end();
}

std::optional<MapBlock> decode_block(std::string_view data, BlockPos pos, Registry& registry) {
    std::optional<MapBlock> out(std::in_place);
    if (!decode_block_into(data, pos, registry, *out)) return std::nullopt;
    return out;
}

}  // namespace engine
