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

// A handle for the sound (0 for the empty name, which is silence). With to_player only that
// player hears it (nobody when not online); else every online player within max_hear_distance of
// pos or of the object (nobody when the object is gone, and for distances that are not numbers);
// with neither, every online player.
int play_sound(std::string_view name, const SoundPlayParams& params);
// Shown to the named player only; nothing when that name is not online.
void add_particle_spawner(const ParticleSpawnerSpec& spec);

}  // namespace platform
