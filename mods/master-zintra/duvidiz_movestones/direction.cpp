// Which way a movestone goes: along the powered line beside it.
#include <array>
#include <utility>

#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_movestones/movestones.hpp"

namespace mods::zintra {

std::optional<platform::Vector> get_movestone_direction(const platform::Position& pos) {
    using platform::Vector;
    // The neighbour tested, and the direction it gives.
    static constexpr std::array<std::pair<std::array<int, 3>, std::array<int, 3>>, 4> sides{{
        {{1, 0, 0}, {0, 0, -1}},
        {{-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {-1, 0, 0}},
        {{0, 0, -1}, {1, 0, 0}},
    }};
    for (const auto& [side, dir] : sides) {
        const platform::Position neighbour{pos.x + side[0], pos.y + side[1], pos.z + side[2]};
        if (is_power_on(neighbour)) return Vector{double(dir[0]), double(dir[1]), double(dir[2])};
    }
    return std::nullopt;
}

}  // namespace mods::zintra
