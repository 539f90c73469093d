#pragma once
// The world's settings: "frostvale.conf" in the world directory, then the server's overrides on top.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Server;

// "true", "yes", "on" and "1" in any letter case are yes; every other text is no.
bool text_is_yes(std::string_view text);

// Reads settings text: `key = value` lines, `#` comment lines and blank lines. Each malformed line
// is skipped with a line in `problems`; a key given again replaces the earlier value.
std::map<std::string, std::string, std::less<>> parse_settings_text(std::string_view text, std::string_view source,
                                                                    std::vector<std::string>& problems);

class Settings {
public:
    // Reads the world's settings file unless the server keeps nothing on disk; the problems found
    // are kept for the log (which starts after the settings).
    explicit Settings(Server& server);

    // Each key asked for is recorded, set or not (asked()).
    std::optional<std::string> get(std::string_view key) const;
    // Nothing when unset or empty; otherwise text_is_yes of the text.
    std::optional<bool> get_bool(std::string_view key) const;
    void set(std::string key, std::string value);

    const std::vector<std::string>& problems() const { return problems_; }
    // Every key asked for since the server started.
    const std::set<std::string, std::less<>>& asked() const { return asked_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
    mutable std::set<std::string, std::less<>> asked_;
    std::vector<std::string> problems_;
};

}  // namespace engine
