/*
 * Fills one key-to-value map from two sources in order: the world's settings file, read only with
 * storage on, then the server's overrides, so an override replaces the file's value for the same
 * key. A bad line or key is never fatal: it is skipped and leaves a message in problems_. Reads go
 * through get(), which notes the key before looking it up, and get_bool() builds on it.
 */
#include "engine/core/settings.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/server.hpp"
#include "platform/text.hpp"

namespace engine {

namespace {

constexpr std::string_view settings_file_name = "frostvale.conf";

using platform::trimmed;

bool has_blank(std::string_view text) { return text.find_first_of(" \t") != std::string_view::npos; }

bool has_control_byte(std::string_view text) {
    // Taken as unsigned because plain char may be signed, and bytes of 0x80 and up in UTF-8 text
    // would then be negative and pass for control bytes.
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

bool text_is_yes(std::string_view text) {
    std::string lower;
    for (const char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower == "true" || lower == "yes" || lower == "on" || lower == "1";
}

std::map<std::string, std::string, std::less<>> parse_settings_text(std::string_view text, std::string_view source,
                                                                    std::vector<std::string>& problems) {
    static constexpr platform::KeyValueFormat format{"=", platform::blanks_and_line_ends, '#', true};
    std::map<std::string, std::string, std::less<>> values;
    for (const platform::KeyValueLine& entry : platform::key_value_lines(text, format)) {
        std::string reason;
        // The first failing check gives the reason, so a line gets at most one problem. The value
        // is tested first because a line without '=' has no value to dereference below.
        if (!entry.value) {
            reason = "no '=' in the line";
        } else if (entry.key.empty()) {
            reason = "no key before '='";
        } else if (has_blank(entry.key)) {
            reason = "a blank inside the key";
        } else if (has_control_byte(entry.key)) {
            reason = "a control character inside the key";
        }
        if (!reason.empty()) {
            problems.push_back(std::string(source) + ":" + std::to_string(entry.number) + ": " + reason +
                               "; line skipped");
            continue;
        }
        values[std::string(entry.key)] = std::string(*entry.value);
    }
    return values;
}

Settings::Settings(Server& server) {
    if (server.config().storage) {
        const auto path = server.world_dir() / settings_file_name;
        std::error_code ec;
        // The error_code overload does not throw; a path that cannot be examined counts as no
        // file.
        if (std::filesystem::exists(path, ec)) {
            std::ifstream in;
            // On some platforms a directory opens as a stream without error, so it is ruled out
            // first; the stream then stays closed and takes the "cannot be read" branch.
            if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
            if (!in.is_open()) {
                problems_.push_back(path.string() + ": cannot be read; no settings taken from it");
            } else {
                std::ostringstream content;
                content << in.rdbuf();
                values_ = parse_settings_text(content.str(), path.string(), problems_);
            }
        }
    }
    for (const auto& [key, value] : server.config().setting_overrides) {
        const std::string_view k = trimmed(key);
        if (k.empty() || has_blank(k) || has_control_byte(k)) {
            problems_.push_back("--set " + key + "=" + value + ": not a setting key; skipped");
            continue;
        }
        // Only the key is trimmed; the value is stored as given.
        values_[std::string(k)] = value;
    }
}

std::optional<std::string> Settings::get(std::string_view key) const {
    if (!asked_.contains(key)) asked_.emplace(key);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<bool> Settings::get_bool(std::string_view key) const {
    const auto text = get(key);
    // An empty value counts as unset, so the caller can apply its own default, while "0" is an
    // explicit no.
    if (!text || text->empty()) return std::nullopt;
    return text_is_yes(*text);
}

// Changes the map in memory only, and does not check the key.
void Settings::set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

}  // namespace engine
