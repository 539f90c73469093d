#include "engine/map/facing.hpp"

#include <cmath>

namespace engine {

namespace {
struct Axis3 {
    int x, y, z;
};

// Turns a direction of an upright node (top +y) so that its top points along `axis`.
Axis3 tilt(Axis3 v, int axis) {
    switch (axis) {
        case 1: return {v.x, -v.z, v.y};   // top to +z
        case 2: return {v.x, v.z, -v.y};   // top to -z
        case 3: return {v.y, -v.x, v.z};   // top to +x
        case 4: return {-v.y, v.x, v.z};   // top to -x
        case 5: return {-v.x, -v.y, v.z};  // upside down, turned about z
        default: return v;
    }
}
}  // namespace

platform::Facing facing_from_direction(const platform::Vector& dir, bool six_ways) {
    const double ax = std::abs(dir.x), ay = std::abs(dir.y), az = std::abs(dir.z);
    if (six_ways && ay > ax && ay > az) return dir.y > 0 ? facing_back_up : facing_back_down;
    if (ax > az) return dir.x < 0 ? 3 : 1;
    return dir.z < 0 ? 2 : 0;
}

platform::Vector direction_of_facing(platform::Facing facing) {
    const int f = ((facing % 24) + 24) % 24;
    static constexpr Axis3 upright_backs[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    const Axis3 d = tilt(upright_backs[f % 4], f / 4);
    return {static_cast<double>(d.x), static_cast<double>(d.y), static_cast<double>(d.z)};
}

}  // namespace engine
