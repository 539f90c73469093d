#pragma once
// Beds in nine colours: lying in one, getting up, the night skipped when every player online
// sleeps, and the bed spawn points kept in the world file "beds_player_spawns".
#include <cstdint>
#include <map>
#include <string>

#include "platform/geometry.hpp"

namespace mods {

struct Sleeper {
    platform::Position bed;
    std::string player;
};

struct BedsTable {
    // The beds lain down in since the server started and still taken, by position_hash of
    // the bottom; a player lies in at most one of them.
    std::map<std::int64_t, Sleeper> sleepers;
    double skip_clock = 0;
    bool skip_pending = false;
    // Player name -> where that player stood at the last night skip.
    std::map<std::string, platform::Position, std::less<>> beds_player_spawns;
    // The spawn file was there but could not be read: it is left as it is.
    bool spawn_file_unreadable = false;
    std::string spawns_written;  // the file as last written: unchanged spawns are not rewritten
    // Set while one half of a bed takes the other with it, so that the other does not turn back.
    bool removing_pair = false;
};

BedsTable& beds();

void load_beds();

namespace beds_files {
struct Colour {
    const char* word;
    const char* description;
};
inline constexpr Colour colours[] = {
    {"red", "Red Bed"},     {"orange", "Orange Bed"}, {"yellow", "Yellow Bed"},
    {"green", "Green Bed"}, {"blue", "Blue Bed"},     {"violet", "Violet Bed"},
    {"black", "Black Bed"}, {"grey", "Grey Bed"},     {"white", "White Bed"},
};

// The cell of the bed's top, beside the bottom along its facing.
platform::Position head_of(const platform::Position& bottom, int param2);

void nodes();  // the nine pairs, aliases, recipes and occupancy checks
void read_spawns();
void write_spawns();
void register_handlers();  // the night skip and the respawn at the bed

// Lying down, getting up and freeing a bed, keeping the sleepers in step.
void lie_down(const platform::Position& bottom, const std::string& player);
void free_bed(const platform::Position& bottom);
}  // namespace beds_files

}  // namespace mods
