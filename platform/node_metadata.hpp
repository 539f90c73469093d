#pragma once
// Node metadata, node inventories and node timers. Where the place is not loaded or lies outside
// the world, reads give "", 0 or nothing and writes store nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/storage_records.hpp"

namespace platform {

// The handle of the node the position lies in; it is not checked for being loaded.
NodeMeta node_meta(const Position& pos);
// "" for a key that is not set.
std::string get_text(const NodeMeta& meta, std::string_view key);
// "" removes the key; false (nothing stored) where the place is not loaded.
bool set_text(const NodeMeta& meta, std::string_view key, std::string_view text);
bool set_text(const NodeMeta& meta, std::string_view key, double number);
// 0 for a value that is no number; a fraction is cut toward zero, a number past the 64-bit range is 0.
std::int64_t get_integer(const NodeMeta& meta, std::string_view key);
void set_integer(const NodeMeta& meta, std::string_view key, std::int64_t value);
// 0 for a value that is no number; "inf" and "nan" read as such.
double get_number(const NodeMeta& meta, std::string_view key);
void set_number(const NodeMeta& meta, std::string_view key, double value);
Inventory meta_inventory(const NodeMeta& meta);
// Empty where there is no metadata.
NodeMetaSnapshot export_meta(const NodeMeta& meta);
// Replaces the metadata whole (fields with "" left out); an empty snapshot removes it.
void import_meta(const NodeMeta& meta, const NodeMetaSnapshot& snapshot);

// The loaded positions in the box (corners in any order) whose metadata is not empty.
std::vector<Position> find_meta_in_box(const Position& a, const Position& b);

// Restarts the node's timer; nothing for a negative or not finite time.
void start_node_timer(const Position& pos, double seconds);

}  // namespace platform
