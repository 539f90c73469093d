#pragma once
// The command block, which runs its owner's chat commands when the signal reaches it, and the
// chat commands say, tell and hp that such blocks are made for.
#include <optional>
#include <string>

#include "platform/geometry.hpp"
#include "platform/node_record.hpp"
#include "platform/storage_records.hpp"

namespace mods::commandblock {

inline constexpr const char* off_name = "duvidiz_commandblock:commandblock_off";
inline constexpr const char* on_name = "duvidiz_commandblock:commandblock_on";
inline constexpr const char* default_commands = "tell @nearest Commandblock unconfigured";

// Writes `form` and `info_text` from the stored `commands` and `owner`.
void initialize_data(const platform::NodeMeta& meta);

// One command line with the player words replaced by the names of the players nearest to,
// farthest from and picked at random around pos; nothing when a word appears while no player
// is connected.
std::optional<std::string> resolve_commands(const std::string& line, const platform::Position& pos);

void commandblock_action_on(const platform::Position& pos, const platform::NodeRecord& node);
void commandblock_action_off(const platform::Position& pos, const platform::NodeRecord& node);

void define_nodes();
void define_chat_commands();

}  // namespace mods::commandblock

namespace mods {
void load_duvidiz_commandblock();
}
