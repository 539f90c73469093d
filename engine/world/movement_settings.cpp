#include "engine/world/movement_settings.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"

namespace engine {

double movement_gravity(Server& server) {
    const auto text = server.settings().get("movement_gravity");
    if (!text) return default_gravity;
    double value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return default_gravity;
    return value;
}

} // namespace engine
