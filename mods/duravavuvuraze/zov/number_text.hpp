#pragma once
// Numbers as the team game writes them into messages: whole numbers without decimals.
#include <cmath>
#include <string>

#include "platform/text.hpp"

namespace mods {

inline std::string zov_number_text(double n) {
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) return std::to_string(static_cast<long long>(n));
    return platform::rounded_number_text(n);
}

}  // namespace mods
