#pragma once
// Sounds and particles, sent to the players who would see or hear them.
#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"

namespace platform {

struct SoundPlayParams {
    std::optional<Position> pos;
    ObjectHandle object;
    std::string to_player;
    double gain = 1.0;
    double max_hear_distance = 32;
    bool loop = false;
};

int play_sound(std::string_view name, const SoundPlayParams& params);
void add_particle_spawner(const ParticleSpawnerSpec& spec);

} // namespace platform
