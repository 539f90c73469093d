// Snowfall: the weather either snows or not, everywhere, kept in the world file "weather_v6".
// While it snows, players under the open sky in a snow biome see flakes around them, and snow
// settles layer by layer at random columns near every player.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "mods/snow/src/falling_snow.hpp"

#include "mods/snow/snow.hpp"
#include "mods/snow/src/mapgen.hpp"
#include "platform/hooks.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/sound.hpp"
#include "platform/voxel_world.hpp"

namespace mods::snow_files {

using platform::Position;

// Shared by the two server steps and the snow_weather functions. The text starts empty, which
// counts as dry, and running turns true only when falling_snow() finds the snowfall enabled.
struct Weather {
    std::string weather_legacy;  // "snow" while it snows
    bool running = false;
};
Weather& weather() { return platform::module_state<Weather>(); }

namespace {

std::filesystem::path weather_file() { return platform::world_dir() / "weather_v6"; }

// A missing or empty file gives "", which reads as dry weather.
std::string read_weather() {
    std::ifstream in(weather_file(), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    // With a carriage return left on, "snow\r" would not equal "snow" and the snowfall would stop
    // on loading.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

// Written whole: a temporary file renamed over the old one.
void write_weather(const std::string& state) {
    if (!platform::world_is_stored()) return;
    const auto path = weather_file();
    const std::filesystem::path temporary = path.string() + ".new";
    {
        // The stream lives in its own block so that it is closed before the rename; some systems
        // refuse to rename an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << state;
        // A failed write returns before the rename, so the old file keeps its last good state.
        if (!out.flush()) return;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
}

namespace {

using snow_weather::get_snow;

// True once in n calls on average; hit may be any number from 1 to n without changing the odds.
bool one_in(int n, int hit) { return platform::random_int(1, n) == hit; }

// Drawn once per server step, whatever time has passed. Snow lasts 10000 steps on average and dry
// weather 50000, so it snows about a sixth of the time.
void toggle_weather(double) {
    std::string& state = weather().weather_legacy;
    if (state == "snow") {
        if (one_in(10000, 1)) {
            state = "none";
            write_weather(state);
        }
    } else if (one_in(50000, 2)) {
        state = "snow";
        write_weather(state);
    }
}

platform::ParticleSpawnerSpec flakes(const std::string& player, int amount, const Position& lo, const Position& hi,
                                     double expiry, double size) {
    platform::ParticleSpawnerSpec spec;
    spec.amount = amount;
    spec.time = 0.5;
    spec.min_pos = lo;
    spec.max_pos = hi;
    spec.min_vel = spec.max_vel = {0, -1, -1};
    spec.min_acc = spec.max_acc = {0, 0, 0};
    spec.min_expiry = spec.max_expiry = expiry;
    spec.min_size = spec.max_size = size;
    spec.collide = false;
    spec.texture = "weather_snow.png";
    spec.player_name = player;
    return spec;
}

// Moves a whole number of nodes from the lower corner on x and z, both ends included, and keeps
// the height of a: corners at x 80 and 120 give 80 to 120.
Position randpos(const Position& a, const Position& b) {
    const auto along = [](double u, double v) {
        return std::min(u, v) + platform::random_int(0, static_cast<int>(std::fabs(v - u)));
    };
    return {along(a.x, b.x), a.y, along(a.z, b.z)};
}

bool is_open(const std::string& name) { return name == "air" || name == "ignore"; }

std::string name_at(const Position& q, int dy) {
    return platform::read_node(platform::node_position_of({q.x, q.y + dy, q.z})).name;
}

// Settles snow on the first solid node between 10 above and 15 below q, provided that the column
// is open from 10 to 20 above. Places not loaded count as open.
void snow_fall(const Position& q, const std::string& player, bool animate) {
    for (int dy = 10; dy <= 20; ++dy)
        if (!is_open(name_at(q, dy))) return;
    // Ends at -16 when nothing solid is found, which the next line catches.
    int ground = 10;
    while (ground >= -15 && is_open(name_at(q, ground))) --ground;
    if (ground < -15) return;
    const Position g{q.x, q.y + ground, q.z};
    // Also the stop for dry weather: snowfall_step draws columns without asking whether it snows.
    if (!get_snow(g)) return;
    if (animate)
        platform::add_particle_spawner(flakes(player, 3, g + Position{-9, 13, -9}, g + Position{9, 15, 9}, 5, 50));
    snow().place(g, true);
}

void snowfall_step(double) {
    for (const platform::ObjectHandle player : platform::connected_players()) {
        const std::string name = platform::object_player_name(player);
        const Position p = platform::object_position(player);
        const Position a = p + Position{-20, 0, -20}, b = p + Position{20, 0, 20};
        // Asks for the light at noon (0.5), so a player under the open sky passes the test at
        // night too.
        const auto light = platform::node_light(p, 0.5);
        if (get_snow(p) && light && *light == 15) {
            // The lighter setting leaves out the flakes around the player and shows them only
            // above a column where snow settles.
            if (!snow().on("lighter_snowfall")) {
                platform::add_particle_spawner(flakes(name, 5, p + Position{-9, 3, -9}, p + Position{9, 5, 9}, 5, 25));
                platform::add_particle_spawner(
                    flakes(name, 4, p + Position{-5, 3.2, -5}, p + Position{5, 1.6, 5}, 4, 25));
                if (one_in(5, 4)) snow_fall(randpos(a, b), name, false);
            } else if (one_in(5, 4)) {
                snow_fall(randpos(a, b), name, true);
            }
        } else if (one_in(5, 4)) {
            // A player indoors or outside the biome may still have snowy columns within 20 nodes,
            // and snow_fall tests each column itself.
            snow_fall(randpos(a, b), name, true);
        }
    }
}

}  // namespace

}  // namespace mods::snow_files

namespace mods::snow_weather {

const std::string& weather_state() { return snow_files::weather().weather_legacy; }

bool snowfall_running() { return snow_files::weather().running; }

// Takes effect in memory at once, even where the world is not stored and no file is written.
void set_weather(const std::string& state) {
    snow_files::weather().weather_legacy = state;
    snow_files::write_weather(state);
}

// The height of pos plays no part. The weather is compared first, so the noise is sampled only
// while it snows.
bool get_snow(const platform::Position& pos) {
    return weather_state() == "snow" && snow_mapgen::cold_at(pos.x, pos.z) > snow_mapgen::snow_biome_cold;
}

}  // namespace mods::snow_weather

namespace mods::snow_files {

void falling_snow() {
    if (!snow().on("enable_snowfall")) return;
    // Read before the steps are registered, so the first step carries on the weather of the last
    // run.
    weather().weather_legacy = read_weather();
    weather().running = true;
    platform::on_server_step(toggle_weather);
    platform::on_server_step(snowfall_step);
}

}  // namespace mods::snow_files
