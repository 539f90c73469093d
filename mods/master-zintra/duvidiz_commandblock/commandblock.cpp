// The command block: an effector that, on each off-to-on change of its input, runs the chat
// commands of its text line by line in its owner's name, after testing the owner's privileges.
#include "mods/master-zintra/duvidiz_commandblock/commandblock.hpp"

#include <array>
#include <limits>

#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::commandblock {

using platform::NodeRecord;
using platform::Position;

// Keeps a block's commands and owner in its node metadata and runs them when power arrives. The
// form and the hover text are derived from those two values, so initialize_data has to follow each
// change to either. On a rising signal commandblock_action_on switches the node, then takes each
// line through resolve_commands, which fills in player names, and run_line, which looks up the
// chat command, tests privileges and calls the handler. define_nodes ties these functions to the
// off and on twins.
void initialize_data(const platform::NodeMeta& meta) {
    const std::string commands = platform::get_text(meta, "commands");
    const std::string owner = platform::get_text(meta, "owner");
    // The commands are escaped because brackets and semicolons typed by a player would otherwise
    // be read as form syntax.
    platform::set_text(meta, "form",
                       "invsize[9,5;]textarea[0.5,0.5;8.5,4;commands;Commands;" + platform::escape_form_text(commands) +
                           "]label[1,3.8;@nearest, @farthest, and @random are replaced by the respective player "
                           "names]button_exit[3.3,4.5;2,1;submit;Submit]");
    platform::set_text(meta, "info_text",
                       "Command Block\n(" + (owner.empty() ? std::string("not owned") : "owned by " + owner) +
                           ")\nCommands: " + commands);
}

namespace {

// The search resumes behind the inserted text, so a replacement that contains the word is not
// replaced again and the loop ends. The word must not be empty, as an empty one would match
// forever.
void replace_all(std::string& text, const std::string& word, const std::string& by) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

// This list only decides whether players must be looked up; a new word also needs its own
// replace_all call in resolve_commands.
constexpr std::array<const char*, 3> player_words{"@nearest", "@farthest", "@random"};

}  // namespace

std::optional<std::string> resolve_commands(const std::string& line, const Position& pos) {
    bool has_word = false;
    for (const char* word : player_words) has_word = has_word || line.find(word) != std::string::npos;
    // A line without a player word passes unchanged, even when nobody is online. Nothing is
    // returned only if a word is present and there is no player to stand for it.
    if (!has_word) return line;
    const auto players = platform::connected_players();
    if (players.empty()) return std::nullopt;
    std::string nearest, farthest;
    // These start values make the first player both nearest and farthest, as a distance is never
    // below 0. The comparisons are strict, so ties keep the earlier player: distances 4, 9, 4 give
    // the first as nearest and the second as farthest.
    double min_distance = std::numeric_limits<double>::infinity();
    double max_distance = -1;
    for (const auto player : players) {
        const double distance = platform::pos_distance(pos, platform::object_position(player));
        const std::string name = platform::object_player_name(player);
        if (distance < min_distance) min_distance = distance, nearest = name;
        if (distance > max_distance) max_distance = distance, farthest = name;
    }
    // The list is not empty here, so the upper bound is at least 0. One pick is made per line, so
    // each @random in that line becomes the same player.
    const auto picked = players[static_cast<std::size_t>(platform::random_int(0, int(players.size()) - 1))];
    std::string resolved = line;
    replace_all(resolved, "@nearest", nearest);
    replace_all(resolved, "@farthest", farthest);
    replace_all(resolved, "@random", platform::object_player_name(picked));
    return resolved;
}

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Runs one resolved line; false when the block must stop here.
bool run_line(const std::string& owner, const std::string& line) {
    // The name ends at the first space and the rest is passed on untouched: "tell bob hi there"
    // gives tell and "bob hi there". Without a space the whole line is the name and the parameter
    // is empty.
    const auto blank = line.find(' ');
    const std::string name = line.substr(0, blank);
    const std::string param = blank == std::string::npos ? "" : line.substr(blank + 1);
    const auto* command = platform::lookup_chat_command(name);
    if (!command || !command->handler) {
        platform::send_chat_to_player(owner, "The command " + name + " does not exist");
        return false;
    }
    // Privileges are tested for each line as it runs, so a privilege the owner has lost since
    // writing the text no longer counts.
    if (const auto [holds_all, missing] = platform::check_privileges(owner, command->privileges); !holds_all) {
        platform::send_chat_to_player(
            owner, "You don't have permission to run " + name + " (missing privileges: " + joined(missing) + ")");
        return false;
    }
    const auto handler = command->handler;  // the command may be redefined while it runs
    handler(owner, param);
    return true;
}

}  // namespace

void commandblock_action_on(const Position& pos, const NodeRecord& node) {
    if (node.name != off_name) return;
    // The switch comes before the commands, so another on-signal arriving while they run meets the
    // on type and is turned away by the test above. The metadata has to survive the swap because
    // it holds the owner and the text.
    platform::swap_node_keep_meta(pos, {on_name, node.param1, 0});
    const auto meta = platform::node_meta(pos);
    const std::string owner = platform::get_text(meta, "owner");
    // An unowned block still changes its look with the signal but runs nothing, as there is nobody
    // whose privileges could be tested.
    if (owner.empty()) return;
    // Cut first, then substitute, so that no substituted name can add a line.
    for (const auto& line : platform::split_text(platform::get_text(meta, "commands"), "\n")) {
        const auto resolved = resolve_commands(line, pos);
        if (!resolved) {
            platform::send_chat_to_player(owner,
                                          "No player is online to stand for @nearest, @farthest or "
                                          "@random; this line was not run: " +
                                              line);
            // An unresolved line is skipped alone, whereas an unknown command or a missing
            // privilege ends the run and drops the lines after it.
            continue;
        }
        if (!run_line(owner, *resolved)) return;
    }
}

// Falling power only resets the look, which arms the block for the next rising signal.
void commandblock_action_off(const Position& pos, const NodeRecord& node) {
    if (node.name == on_name) platform::swap_node_keep_meta(pos, {off_name, node.param1, 0});
}

void define_nodes() {
    // This clears the owner, so it has to run before on_placed, which then records the placer.
    // Without a placer the block stays unowned.
    const auto on_created = [](const Position& pos) {
        const auto meta = platform::node_meta(pos);
        platform::set_text(meta, "commands", default_commands);
        platform::set_text(meta, "owner", "");
        initialize_data(meta);
    };
    const auto on_placed = [](const Position& pos, platform::ObjectHandle placer, const platform::StackValue&,
                              const platform::PointedTarget&) {
        if (placer) {
            const auto meta = platform::node_meta(pos);
            platform::set_text(meta, "owner", platform::object_player_name(placer));
            initialize_data(meta);
        }
        return false;
    };
    const auto on_form_submit = [](const Position& pos, const std::string&, const platform::NodeFormFields& fields,
                                   platform::ObjectHandle sender) {
        const auto commands = fields.find("commands");
        // Both fields are required, so form events other than the submit button leave the stored
        // text as it was.
        if (!fields.count("submit") || commands == fields.end()) return;
        const auto meta = platform::node_meta(pos);
        const std::string owner = platform::get_text(meta, "owner");
        // An owned block takes text from its owner alone. An unowned one takes it from anyone, but
        // gains no owner by it and so still runs nothing. Digging follows the same ownership test.
        if (!owner.empty() && owner != platform::object_player_name(sender)) return;
        platform::set_text(meta, "commands", commands->second);
        initialize_data(meta);
    };
    const auto allow_dig = [](const Position& pos, platform::ObjectHandle player) {
        const std::string owner = platform::get_text(platform::node_meta(pos), "owner");
        return owner.empty() || owner == platform::object_player_name(player);
    };

    zintra::TwinNodes twins({off_name, on_name});
    platform::NodeDef& def = twins.common;
    def.sounds = default_().node_sound_stone_defaults();
    def.on_created = on_created;
    def.on_placed = on_placed;
    def.on_form_submit = on_form_submit;
    def.allow_dig = allow_dig;
    def.groups = {{"cracky", 2}};
    twins.item_description = "Command Block";
    twins.each = [](platform::NodeDef& state, bool on) {
        state.face_textures = {on ? "ruvik_commandblock_on.png" : "ruvik_commandblock_off.png"};
        if (on) {
            state.light_source = 10;
            state.groups.set("zintra_effector_on", 1);
        } else {
            state.inventory_image = platform::inventory_cube_image("ruvik_commandblock_off.png");
            state.groups.set("zintra_effector_off", 1);
        }
    };
    // Each twin answers only the change that leads to the other one. While power stays on, the on
    // twin has no action_on, so a further source cannot run the commands again.
    twins.roles = [](bool on) {
        zintra::Effector effector;
        if (on) {
            effector.action_off = [](const Position& pos, const NodeRecord& node, const zintra::Rule&) {
                commandblock_action_off(pos, node);
            };
        } else {
            effector.action_on = [](const Position& pos, const NodeRecord& node, const zintra::Rule&) {
                commandblock_action_on(pos, node);
            };
        }
        return zintra::Duvidiz{{}, std::move(effector), {}};
    };
    zintra::define_twin_nodes(twins);
}

}  // namespace mods::commandblock
