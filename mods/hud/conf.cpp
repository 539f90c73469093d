// "hud.conf" in the module's directory: `HUD_NAME = value` lines that override the constants.
// Numbers are plain decimals, switches true or false, positions and sizes two numbers
// "x, y" (HUD_SIZE may also be empty: the platform's default). A line that cannot be used is
// logged and changes nothing.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "mods/hud/hud.hpp"
#include "platform/settings.hpp"
#include "platform/text.hpp"

namespace mods::hud_files {

namespace {

std::optional<platform::Vector2> pair_of(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto x = platform::parse_number(text.substr(0, comma));
    const auto y = platform::parse_number(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return platform::Vector2{*x, *y};
}

std::optional<bool> switch_of(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// Applies one key; false when the key is unknown or the value does not fit it.
bool apply(HudConstants& c, std::string_view key, std::string_view value) {
    struct Real {
        const char* key;
        double HudConstants::*field;
    };
    static constexpr Real reals[] = {
        {"HUD_TICK", &HudConstants::HUD_TICK},
        {"HUD_HUNGER_TICK", &HudConstants::HUD_HUNGER_TICK},
        {"HUD_HUNGER_EXHAUST_DIG", &HudConstants::HUD_HUNGER_EXHAUST_DIG},
        {"HUD_HUNGER_EXHAUST_PLACE", &HudConstants::HUD_HUNGER_EXHAUST_PLACE},
        {"HUD_HUNGER_EXHAUST_MOVE", &HudConstants::HUD_HUNGER_EXHAUST_MOVE},
        {"HUD_HUNGER_EXHAUST_LVL", &HudConstants::HUD_HUNGER_EXHAUST_LVL},
    };
    struct Pair {
        const char* key;
        platform::Vector2 HudConstants::*field;
    };
    static constexpr Pair pairs[] = {
        {"HUD_HEALTH_POS", &HudConstants::HUD_HEALTH_POS}, {"HUD_HEALTH_OFFSET", &HudConstants::HUD_HEALTH_OFFSET},
        {"HUD_HUNGER_POS", &HudConstants::HUD_HUNGER_POS}, {"HUD_HUNGER_OFFSET", &HudConstants::HUD_HUNGER_OFFSET},
        {"HUD_AIR_POS", &HudConstants::HUD_AIR_POS},       {"HUD_AIR_OFFSET", &HudConstants::HUD_AIR_OFFSET},
        {"HUD_ARMOR_POS", &HudConstants::HUD_ARMOR_POS},   {"HUD_ARMOR_OFFSET", &HudConstants::HUD_ARMOR_OFFSET},
    };
    for (const Real& r : reals) {
        if (key != r.key) continue;
        const auto number = platform::parse_number(value);
        if (!number) return false;
        c.*r.field = *number;
        return true;
    }
    for (const Pair& p : pairs) {
        if (key != p.key) continue;
        const auto pair = pair_of(value);
        if (!pair) return false;
        c.*p.field = *pair;
        return true;
    }
    if (key == "HUD_SIZE") {
        if (value.empty()) {
            c.HUD_SIZE.reset();
            return true;
        }
        const auto pair = pair_of(value);
        if (!pair) return false;
        c.HUD_SIZE = *pair;
        return true;
    }
    if (key == "HUD_ENABLE_HUNGER" || key == "HUD_SHOW_ARMOR") {
        const auto on = switch_of(value);
        if (!on) return false;
        (key == "HUD_ENABLE_HUNGER" ? c.HUD_ENABLE_HUNGER : c.HUD_SHOW_ARMOR) = *on;
        return true;
    }
    return false;
}

}  // namespace

void read_conf() {
    HudConstants& c = hud().constants;
    const auto dir = platform::module_dir("hud");
    std::ifstream file;
    if (dir) file.open(*dir / "hud.conf", std::ios::binary);
    if (!file) {
        if (!c.HUD_ENABLE_HUNGER) c.HUD_AIR_OFFSET = c.HUD_HUNGER_OFFSET;
        return;
    }
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    // Blanks and line ends trimmed, '#' comments; a byte order mark is not skipped.
    static constexpr platform::KeyValueFormat format{"=", platform::blanks_and_line_ends, '#', false};
    for (const platform::KeyValueLine& entry : platform::key_value_lines(text, format)) {
        if (!entry.value || !apply(c, entry.key, *entry.value))
            platform::write_log(
                "error", "hud.conf:" + std::to_string(entry.number) + ": line not used: " + std::string(entry.line));
    }
}

}  // namespace mods::hud_files
