#pragma once
// What every shot arrow carries, whichever package defines it: the bows fill `shooter` and
// `node` at the shot, and `player` when the arrow kind asks for it.
#include <optional>
#include <string>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"

namespace outside {

struct ShotArrow {
    bool carries_player = false;  // the kind has a `player` field, to be set at the shot
    platform::ObjectHandle player;
    platform::ObjectHandle shooter;
    std::string node;  // the item name in slot 1 of the shooter's "main"
    double timer = 0;  // seconds since the shot
    std::optional<platform::Position> lastpos;
};

// The teleport, dig and build arrows: their items and entity types.
void define_teleport_arrow();
void define_dig_arrow();
void define_build_arrow();

}  // namespace outside
