#include "outside/player_skins/player_skins.hpp"

#include <algorithm>

#include "engine/core/server.hpp"

namespace outside {

namespace {
struct SkinList {
    std::vector<std::string> names;
};
} // namespace

void add_player_skin(std::string_view skin_name) {
    if (skin_name.empty()) return;
    auto& names = engine::active().module_table<SkinList>().names;
    if (std::find(names.begin(), names.end(), skin_name) == names.end()) names.emplace_back(skin_name);
}

std::vector<std::string> player_skins() { return engine::active().module_table<SkinList>().names; }

} // namespace outside
