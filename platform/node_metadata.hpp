#pragma once
// Node metadata, node inventories and node timers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/storage_records.hpp"

namespace platform {

NodeMeta node_meta(const Position& pos);
std::string get_text(const NodeMeta& meta, std::string_view key);
// "" removes the key; false (nothing stored) where the place is not loaded.
bool set_text(const NodeMeta& meta, std::string_view key, std::string_view text);
bool set_text(const NodeMeta& meta, std::string_view key, double number);
std::int64_t get_integer(const NodeMeta& meta, std::string_view key);
void set_integer(const NodeMeta& meta, std::string_view key, std::int64_t value);
double get_number(const NodeMeta& meta, std::string_view key);
void set_number(const NodeMeta& meta, std::string_view key, double value);
Inventory meta_inventory(const NodeMeta& meta);
NodeMetaSnapshot export_meta(const NodeMeta& meta);
void import_meta(const NodeMeta& meta, const NodeMetaSnapshot& snapshot);

// The loaded positions in the box (corners in any order) whose metadata is not empty.
std::vector<Position> find_meta_in_box(const Position& a, const Position& b);

void start_node_timer(const Position& pos, double seconds);

} // namespace platform
