// Sounds and particle spawners, recorded on the players who would hear or see them.
#include "platform/sound.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"

namespace platform {

namespace {

double distance(const Position& a, const Position& b) {
    const Position d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Where the sound comes from: its position, else its object's; nothing when that object is gone.
std::optional<Position> source_of(engine::Objects& objects, const SoundPlayParams& params, bool& lost) {
    lost = false;
    if (params.pos) return params.pos;
    if (!params.object) return std::nullopt;
    std::optional<Position> pos;
    if (!objects.visit(params.object, [&](const auto& record) { pos = record.position; })) lost = true;
    return pos;
}

}  // namespace

int play_sound(std::string_view name, const SoundPlayParams& params) {
    if (name.empty()) return 0;  // silence
    engine::Server& server = engine::active();
    engine::Objects& objects = server.objects();
    const int handle = server.next_sound_handle();
    const engine::HeardSound heard{std::string(name), params, handle};

    if (!params.to_player.empty()) {
        auto* player = objects.player_by_name(params.to_player);
        if (player && player->online) player->view.sounds.push(heard);
        return handle;
    }
    bool lost = false;
    const auto source = source_of(objects, params, lost);
    if (lost) return handle;
    for (auto* player : objects.online_players()) {
        // NaN distances fail the test too: such a sound reaches nobody.
        if (source && !(distance(player->position, *source) <= params.max_hear_distance)) continue;
        player->view.sounds.push(heard);
    }
    return handle;
}

void add_particle_spawner(const ParticleSpawnerSpec& spec) {
    auto* player = engine::active().objects().player_by_name(spec.player_name);
    if (player && player->online) player->view.particle_spawners.push(spec);
}

}  // namespace platform
