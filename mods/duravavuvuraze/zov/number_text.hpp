#pragma once
// Numbers as the team game writes them into messages: whole numbers without decimals.
#include <cmath>
#include <cstdio>
#include <string>

namespace mods {

inline std::string zov_number_text(double n) {
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) return std::to_string(static_cast<long long>(n));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14g", n);
    return buffer;
}

} // namespace mods
