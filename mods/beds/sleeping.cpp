// Lying in beds, the night skip when every player online sleeps, and the respawn at the bed.
#include <set>

#include "mods/beds/beds.hpp"
#include "platform/chat.hpp"
#include "platform/hooks.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"

namespace mods::beds_files {

namespace {

constexpr double check_interval = 2;
constexpr double daybreak_delay = 2;
constexpr platform::TimeOfDay morning = 0.23;

// Online players lying in a bed they lay down in since the server started.
std::size_t sleeping_players() {
    std::set<std::string> names;
    for (const auto& [hash, sleeper] : beds().sleepers) {
        if (platform::find_player(sleeper.player)) names.insert(sleeper.player);
    }
    return names.size();
}

bool is_night(platform::TimeOfDay time) { return time < 0.2 || time > 0.805; }

void skip_night() {
    BedsTable& b = beds();
    platform::send_chat_to_all("Good night!!!");
    platform::call_later(daybreak_delay, [] {
        platform::set_time_of_day(morning);
        beds().skip_pending = false;
    });
    b.skip_pending = true;
    for (const platform::ObjectHandle player : platform::connected_players())
        b.beds_player_spawns[platform::object_player_name(player)] = platform::object_position(player);
    write_spawns();
}

void night_skip_step(double dtime) {
    BedsTable& b = beds();
    b.skip_clock += dtime;
    if (b.skip_clock < check_interval) return;
    b.skip_clock = 0;
    const std::size_t online = platform::connected_players().size();
    if (online > 0 && online == sleeping_players() && is_night(platform::time_of_day()) && !b.skip_pending)
        skip_night();
}

bool respawn_at_bed(platform::ObjectHandle player) {
    const BedsTable& b = beds();
    const auto it = b.beds_player_spawns.find(platform::object_player_name(player));
    if (it == b.beds_player_spawns.end()) return false;
    platform::set_object_position(player, it->second);
    return true;
}

}  // namespace

void lie_down(const platform::Position& bottom, const std::string& player) {
    BedsTable& b = beds();
    // A player lies in one bed at a time: another bed still held by them is freed first.
    for (auto it = b.sleepers.begin(); it != b.sleepers.end();) {
        if (it->second.player == player) {
            const platform::Position other = it->second.bed;
            it = b.sleepers.erase(it);
            if (platform::get_text(platform::node_meta(other), "player") == player)
                platform::set_text(platform::node_meta(other), "player", "");
        } else {
            ++it;
        }
    }
    platform::set_text(platform::node_meta(bottom), "player", player);
    b.sleepers[platform::position_hash(bottom)] = Sleeper{bottom, player};
}

void free_bed(const platform::Position& bottom) {
    const platform::NodeMeta meta = platform::node_meta(bottom);
    if (!platform::get_text(meta, "player").empty()) platform::set_text(meta, "player", "");
    beds().sleepers.erase(platform::position_hash(bottom));
}

void register_handlers() {
    platform::on_server_step(night_skip_step);
    platform::on_player_respawn(respawn_at_bed);
}

}  // namespace mods::beds_files
