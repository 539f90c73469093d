// Settings read as numbers.
#include "platform/settings.hpp"

namespace platform {

std::optional<double> read_setting_number(std::string_view key) {
    const auto text = read_setting(key);
    return text ? parse_number(*text) : std::nullopt;
}

}  // namespace platform
