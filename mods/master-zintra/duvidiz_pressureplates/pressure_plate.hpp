#pragma once
// A pressure plate's own field, kept on both of its type definitions.
#include <string>

namespace mods::zintra {

// The two node types of one plate.
struct PressurePlate {
    std::string offstate;
    std::string onstate;
};

}  // namespace mods::zintra
