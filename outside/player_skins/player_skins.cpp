/*
 * Keeps one list of skin names in module state, in the order first added; empty and repeated names
 * are dropped, and readers get a copy of the list.
 */
#include "outside/player_skins/player_skins.hpp"

#include <algorithm>

#include "platform/module.hpp"

namespace outside {

namespace {
struct SkinList {
    std::vector<std::string> names;
};
}  // namespace

void add_player_skin(std::string_view skin_name) {
    if (skin_name.empty()) return;
    auto& names = platform::module_state<SkinList>().names;
    if (std::find(names.begin(), names.end(), skin_name) == names.end()) names.emplace_back(skin_name);
}

std::vector<std::string> player_skins() { return platform::module_state<SkinList>().names; }

}  // namespace outside
