// The chat commands say, tell and hp, which command blocks are made for.
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>
#include <string>

#include "mods/master-zintra/duvidiz_commandblock/commandblock.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"

namespace mods::commandblock {

namespace {

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

struct NameAndRest {
    std::string name;
    std::string rest;
};

// A first word of non-blank characters, one or more blanks of any kind, then the rest.
std::optional<NameAndRest> split_name(const std::string& param) {
    std::size_t i = 0;
    while (i < param.size() && !blank(param[i])) ++i;
    if (i == 0 || i == param.size()) return std::nullopt;
    std::size_t j = i;
    while (j < param.size() && blank(param[j])) ++j;
    return NameAndRest{param.substr(0, i), param.substr(j)};
}

void say(const std::string& caller, const std::string& param) { platform::send_chat_to_all(caller + ": " + param); }

void tell(const std::string& caller, const std::string& param) {
    const auto parts = split_name(param);
    if (!parts) return platform::send_chat_to_player(caller, "Invalid usage: " + param);
    if (!platform::find_player(parts->name))
        return platform::send_chat_to_player(caller, "Invalid target: " + parts->name);
    platform::send_chat_to_player(parts->name, caller + " whispers: " + parts->rest, false);
}

void hp(const std::string& caller, const std::string& param) {
    const auto parts = split_name(param);
    const bool digits =
        parts && !parts->rest.empty() && parts->rest.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) return platform::send_chat_to_player(caller, "Invalid usage: " + param);
    const auto player = platform::find_player(parts->name);
    if (!player) return platform::send_chat_to_player(caller, "Invalid target: " + parts->name);
    // A number too large for an int is as large as an int gets; the platform limits health.
    int value = INT_MAX;
    std::from_chars(parts->rest.data(), parts->rest.data() + parts->rest.size(), value);
    platform::set_object_hp(player, value);
}

}  // namespace

void define_chat_commands() {
    platform::define_chat_command("say", {"<text>", "Say <text> as the server", {"server"}, say});
    platform::define_chat_command("tell", {"<name> <text>", "Say <text> to <name> privately", {}, tell});
    platform::define_chat_command("hp", {"<name> <value>", "Set health of <name> to <value> hitpoints", {"ban"}, hp});
}

}  // namespace mods::commandblock
