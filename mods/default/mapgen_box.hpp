#pragma once
// A box of whole node positions, both corners included: the chunk a map-generation pass may
// write into.
#include "platform/geometry.hpp"

namespace mods {

struct NodeBox {
    platform::Position min, max;

    bool contains(const platform::Position& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    bool contains_column(double x, double z) const { return x >= min.x && x <= max.x && z >= min.z && z <= max.z; }
};

}  // namespace mods
