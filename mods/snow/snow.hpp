#pragma once
// The winter package's table: its settings and the functions its modules share.
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "platform/world_records.hpp"

namespace mods {

struct SnowSetting {
    std::string key;
    platform::Value value;  // a text, a number or a boolean
};

struct SnowTable {
    // The settings in the order they are written and shown.
    std::vector<SnowSetting> settings;

    platform::Value* find(std::string_view key);
    const platform::Value* find(std::string_view key) const;
    // Whether a setting is switched on: a true boolean, a number other than 0 or a yes-text.
    bool on(std::string_view key) const;

    // Adds one layer of snow at or on the node containing the point, never destroying that node.
    void place(const platform::Position& point, bool from_weather) const;
    // A pine written into a voxel buffer's content list; pos is the lowest trunk node.
    void buffer_pine(const platform::Position& pos, const platform::BoxIndexer& area,
                     platform::ContentList& data) const;
    // A pine, or a christmas tree, grown in the live world at a sapling's place.
    void make_pine(const platform::Position& pos, bool snow, bool christmas) const;
};

// The active server's winter table.
SnowTable& snow();

// The package's entry and its files, run by the entry in this order.
void load_snow();
namespace snow_files {
void util();
void nodes();
void basic_stairs_slabs();
void crafting();
void aliases();
void mapgen();
void falling_snow();
void snowball();
void abms();
void sled();
// Run at map-generator start by the generator choice.
void mapgen_v6();
void mapgen_v7();
}  // namespace snow_files

}  // namespace mods
