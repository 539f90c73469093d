/*
 * Reads the movement_gravity setting anew on each call and falls back to default_gravity when it
 * is missing or unusable. The reading side stays silent about a bad value; the reporting side
 * applies the same test, so what is logged matches what is ignored.
 */
#include "engine/world/movement_settings.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/server.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings.hpp"
#include "engine/util/serialized_table.hpp"

namespace engine {

namespace {

// The whole text must be one number: "9.81x" stops before the end and is refused, as are "inf" and
// "nan".
std::optional<double> finite_number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

double movement_gravity(Server& server) {
    const auto text = server.settings().get("movement_gravity");
    if (!text) return default_gravity;
    return finite_number(*text).value_or(default_gravity);
}

void report_unusable_movement_settings(Server& server) {
    const auto text = server.settings().get("movement_gravity");
    if (!text || finite_number(*text)) return;
    server.log().write("error", "setting movement_gravity = \"" + *text + "\" is not usable; " +
                                    number_text(default_gravity) + " is used");
}

}  // namespace engine
