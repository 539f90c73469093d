// The winter settings: defaults, overlaid by "config.txt" and then by the "snow_" engine
// settings, saved at shutdown, and edited by holders of "server" in the "snow:menu" form.
#include "mods/snow/src/util.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "mods/snow/snow.hpp"
#include "mods/snow/src/util_config.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"

namespace mods::snow_util {

namespace {

using platform::Value;

// Whether the file could not be read at load; it is then left as it was at shutdown.
struct ConfigState {
    // Set in util() and not cleared by a later save, so it holds until the module is set up again.
    bool unreadable = false;
    bool reported = false;  // that it is left as it was
    // Empty after setup, so the first save goes through to the file.
    std::string written;    // the settings as last written: unchanged ones are not rewritten
};
ConfigState& config_state() { return platform::module_state<ConfigState>(); }

std::vector<SnowSetting> defaults() {
    // The order here is the order in the form and in the file. The type of each default also
    // decides which values the file and the form may give that setting.
    return {
        {"legacy", true},  {"sleds", true},         {"enable_snowfall", true},   {"lighter_snowfall", false},
        {"debug", false},  {"smooth_biomes", true}, {"christmas_content", true}, {"smooth_snow", true},
        {"min_height", 3},
    };
}

// Keeps a file line such as "sleds = 3" from turning a switch into a number.
bool same_kind(const Value& a, const Value& b) { return a.kind() == b.kind(); }

// Writes the settings if they differ from the last successful write or if the file has gone.
// Nothing is written for a world that is not stored or a package without a directory.
void save_now() {
    if (!platform::world_is_stored()) return;
    const auto path = config_path();
    if (!path) return;
    std::string now;
    // This text serves only for the comparison; the file's own format is made by saveConfig.
    for (const SnowSetting& s : snow().settings) now += s.key + "=" + value_text(s.value) + "\n";
    std::error_code ec;
    if (now == config_state().written && std::filesystem::exists(*path, ec)) return;
    // Remembered only after success, so a failed write is tried again at the next save.
    if (saveConfig(*path, snow().settings, doc())) config_state().written = now;
}

void save_at_shutdown() {
    if (config_state().unreadable) {
        // exchange returns the old flag, so the message is logged once even if this hook runs
        // several times.
        if (!std::exchange(config_state().reported, true))
            platform::write_log("error", "snow: config.txt could not be read at start; it is left as it was");
        return;
    }
    save_now();
}

// Changes the settings in memory; the file follows at the next save. The privilege is asked for
// again, since the command's own check covers just the opening of the form.
void submit_form(platform::ObjectHandle player, const platform::FormFields& fields) {
    const std::string name = platform::object_player_name(player);
    if (name.empty() || !platform::check_privileges(name, {"server"}).first) return;
    // Goes through the settings rather than the fields: unknown fields are ignored, and a setting
    // whose field is not sent keeps its value.
    for (SnowSetting& s : snow().settings) {
        const auto field = fields.find("snow:" + s.key);
        if (field == fields.end()) continue;
        const std::string& text = field->second;
        if (s.value.is_text()) {
            if (storable_text(text)) {
                s.value = text;
            } else {
                platform::send_chat_to_player(
                    name,
                    "snow: " + s.key + " keeps its value: a text setting is one word, without blanks or line breaks");
            }
        } else if (s.value.is_number()) {
            // Text that is not a number, such as "abc", leaves the old number in place.
            if (const Value n = convert_value(text); n.is_number()) s.value = n;
        } else if (s.value.is_boolean()) {
            // Words other than these two change nothing.
            if (text == "true") s.value = true;
            if (text == "false") s.value = false;
        }
    }
}

}  // namespace

std::optional<std::filesystem::path> config_path() {
    const auto dir = platform::module_dir("snow");
    if (!dir || dir->empty()) return std::nullopt;
    return *dir / "config.txt";
}

// The keys have to match those in defaults(); saveConfig writes a setting without a doc string
// with no comment above it.
std::map<std::string, std::string> doc() {
    return {
        {"legacy", "Whether you are running a legacy orvalis version (auto-detected)."},
        {"sleds", "Disable this to prevent sleds from being riden."},
        {"enable_snowfall", "Enables falling snow."},
        {"lighter_snowfall", "Reduces the amount of resources and fps used by snowfall."},
        {"debug", "Enables debug output."},
        {"smooth_biomes", "Enables smooth transition of biomes"},
        {"christmas_content", "Disable this to remove christmas saplings from being found."},
        {"smooth_snow", "Disable this to stop snow from being smoothed."},
        {"min_height", "The minumum height a snow biome will generate."},
    };
}

// p is the running height in the form: a checkbox moves it by 0.5 and a text field by 1.5. With
// the eight switches and one number of defaults(), the checkboxes run from 0 to 3.5, the field
// stands at 5 and the form is 6 high.
platform::FormText get_form() {
    double p = -0.5;
    std::string body = "label[0,-0.3;Settings:]";
    for (const SnowSetting& s : snow().settings) {
        if (s.value.is_text() || s.value.is_number()) {
            p += 1.5;
            body += "field[0.3," + number_text(p) + ";2,1;snow:" + s.key + ";" + s.key + ";" +
                    platform::escape_form_text(value_text(s.value)) + "]";
        } else if (s.value.is_boolean()) {
            p += 0.5;
            body += "checkbox[0," + number_text(p) + ";snow:" + s.key + ";" + s.key + ";" + value_text(s.value) + "]";
        }
    }
    p += 1;
    return "size[4," + number_text(p) + ";]\n" + body;
}

}  // namespace mods::snow_util

namespace mods::snow_files {

// Builds the settings in layers, where the later one wins: defaults, file, engine settings and
// last the detected legacy flag. The state is reset first, so nothing of an earlier setup remains.
void util() {
    using namespace snow_util;
    snow() = SnowTable{};
    snow().settings = defaults();
    config_state() = {};
    platform::on_world_saved(save_at_shutdown);

    const auto path = config_path();
    ConfigRead file;
    if (path) file = loadConfig(*path);
    if (file.status == ConfigRead::Status::read) {
        // Takes over known keys whose value has the right type; other lines of the file have no
        // effect.
        for (SnowSetting& s : snow().settings) {
            const auto found = file.values.find(s.key);
            if (found != file.values.end() && same_kind(found->second, s.value)) s.value = found->second;
        }
    } else if (file.status == ConfigRead::Status::missing) {
        // The new file gets the plain defaults, as the engine settings are applied further down.
        // Without a path save_now simply returns.
        save_now();
    } else {
        // Comes about only through loadConfig, which ran because there is a path, so path can be
        // used in the message. The flag keeps the shutdown save from overwriting a file whose
        // contents are unknown.
        config_state().unreadable = true;
        platform::write_log("error", "snow: cannot read " + path->string() + "; the settings keep their defaults");
    }

    for (SnowSetting& s : snow().settings)
        if (const auto engine_value = platform::read_setting("snow_" + s.key)) s.value = convert_value(*engine_value);

    // Detected on each start, overriding what the file and the engine settings say. The entry is
    // there to be found because defaults() lists it.
    const bool legacy = !platform::has_mapgen_init_hook();
    *snow().find("legacy") = legacy;
    if (file.status == ConfigRead::Status::read) {
        const auto in_file = file.values.find("legacy");
        // A file that lacks the flag or disagrees with the detected one is brought up to date now
        // rather than at shutdown.
        if (in_file == file.values.end() || !(in_file->second == Value(legacy))) save_now();
    }

    platform::on_form_fields(
        [](platform::ObjectHandle player, const std::string& form_name, const platform::FormFields& fields) {
            // The hook hears of other forms too, so the name is compared first.
            if (form_name == "snow:menu") submit_form(player, fields);
            return false;
        });
    platform::ChatCommandDef command;
    command.description = "Show a menu for various actions";
    command.privileges = {"server"};
    command.handler = [](const std::string& caller, const std::string&) {
        platform::show_form(caller, "snow:menu", get_form());
    };
    platform::define_chat_command("snow", std::move(command));
}

}  // namespace mods::snow_files
