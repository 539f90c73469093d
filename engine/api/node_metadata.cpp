// Node metadata and node timers of the platform, kept in the active server's map.
#include "platform/node_metadata.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/text.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/node_meta_snapshot.hpp"

namespace platform {

namespace {

using engine::NodeMetaData;
using engine::NodePos;

// Reads whole numbers exactly first, because a double cannot hold every integer above 2^53. Other
// number text falls back to a double cut toward zero, so "3.7" gives 3 and "-3.7" gives -3.
std::optional<std::int64_t> parse_integer(std::string_view text) {
    const std::string_view t = platform::trimmed(text);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The parse must reach the end of the text: from_chars stops at the first character it cannot
    // use and would otherwise read "12abc" as 12.
    if (!t.empty() && ec == std::errc() && end == t.data() + t.size()) return v;
    const auto number = platform::parse_number_or_non_finite(text);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    constexpr double limit = 9.2e18;  // within the range of int64
    // Converting a double outside the range of int64 is undefined behaviour, so larger values
    // count as unreadable. The limit lies a little under 2^63, about 9.22e18.
    if (*number >= limit || *number <= -limit) return std::nullopt;
    return static_cast<std::int64_t>(*number);  // toward zero
}

std::optional<NodePos> node_of(const NodeMeta& meta) { return engine::world_node_pos(meta.pos); }

// Finds a stored value without making metadata for the node. The pointer leads into the map's own
// data, so the callers copy or parse the text at once and do not keep it.
const std::string* field(const NodeMeta& meta, std::string_view key) {
    auto p = node_of(meta);
    if (!p) return nullptr;
    const NodeMetaData* data = engine::active().map().meta(*p, false);
    if (!data) return nullptr;
    auto it = data->fields.find(key);
    return it == data->fields.end() ? nullptr : &it->second;
}

// False where nothing could be stored: outside the world or not loaded.
bool store_field(const NodeMeta& meta, std::string_view key, std::string_view text) {
    auto p = node_of(meta);
    if (!p) return false;
    auto& map = engine::active().map();
    if (!map.is_loaded(*p)) return false;
    // Storing empty text removes the field. A reader sees no difference, as get_text gives an
    // empty string for a missing field too.
    if (text.empty()) {
        NodeMetaData* data = map.meta(*p, false);
        // Removing what is not there succeeds, and it returns before mark_dirty because nothing
        // changed.
        if (!data) return true;
        auto it = data->fields.find(key);
        if (it == data->fields.end()) return true;
        data->fields.erase(it);
        // May discard the node's whole metadata once its last field is gone, so data must not be
        // used after this call.
        map.drop_meta_if_empty(*p);
    } else {
        NodeMetaData* data = map.meta(*p, true);
        if (!data) return false;
        auto it = data->fields.find(key);
        if (it == data->fields.end()) data->fields.emplace(std::string(key), std::string(text));
        else it->second.assign(text);
    }
    // Reached after a field was removed or written, including a write of the text it already had.
    map.mark_dirty(*p);
    return true;
}

}  // namespace

// Snaps the position to its node, so handles made from different points within one node agree. A
// position outside the world is kept as given; reads through it then find nothing and writes store
// nothing.
NodeMeta node_meta(const Position& pos) {
    if (auto p = engine::world_node_pos(pos)) return {engine::to_position(*p)};
    return {pos};
}

std::string get_text(const NodeMeta& meta, std::string_view key) {
    const std::string* value = field(meta, key);
    return value ? *value : std::string();
}

// The result tells whether the text could be stored; empty text for a field that does not exist
// still gives true.
bool set_text(const NodeMeta& meta, std::string_view key, std::string_view text) {
    return store_field(meta, key, text);
}

bool set_text(const NodeMeta& meta, std::string_view key, double number) {
    return store_field(meta, key, platform::exact_number_text(number));
}

// A missing field, text that is no number and a value out of range all give 0, the same as a
// stored 0. Use get_text to tell them apart.
std::int64_t get_integer(const NodeMeta& meta, std::string_view key) {
    const std::string* value = field(meta, key);
    if (!value) return 0;
    return parse_integer(*value).value_or(0);
}

// Kept as decimal text like every other field. The result of the store is dropped, so a write to
// an unloaded place passes silently.
void set_integer(const NodeMeta& meta, std::string_view key, std::int64_t value) {
    store_field(meta, key, std::to_string(value));
}

// May return an infinity or NaN if the field holds one; get_integer turns those into 0.
double get_number(const NodeMeta& meta, std::string_view key) {
    const std::string* value = field(meta, key);
    if (!value) return 0;
    return platform::parse_number_or_non_finite(*value).value_or(0);
}

void set_number(const NodeMeta& meta, std::string_view key, double value) {
    store_field(meta, key, platform::exact_number_text(value));
}

// The position is snapped again because a NodeMeta can be filled in by hand, and the inventory has
// to name the node itself.
Inventory meta_inventory(const NodeMeta& meta) { return {Inventory::Owner::node, "", node_meta(meta.pos).pos}; }

NodeMetaSnapshot export_meta(const NodeMeta& meta) { return engine::export_node_meta(engine::active(), meta.pos); }

void import_meta(const NodeMeta& meta, const NodeMetaSnapshot& snapshot) {
    engine::import_node_meta(engine::active(), meta.pos, snapshot);
}

// A time that is negative, infinite or NaN is ignored, as is a place outside the world; 0 is
// accepted.
void start_node_timer(const Position& pos, double seconds) {
    auto p = engine::world_node_pos(pos);
    if (!p || !std::isfinite(seconds) || seconds < 0) return;
    engine::active().map().set_timer(*p, engine::NodeTimer{seconds, 0});
}

}  // namespace platform
