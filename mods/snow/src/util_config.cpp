/*
 * Turns settings into the text of the configuration file and back. Reading takes in the whole
 * file, splits it into key and value lines, passes over malformed ones and gives each value a
 * type: boolean, number or text. Writing builds the full text in memory and puts it in place
 * through a temporary file. Both directions share one notion of a blank, so that a text value
 * which would be cut short on reading is not written.
 */
#include "mods/snow/src/util_config.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/text.hpp"

namespace mods::snow_util {

namespace {

bool is_blank(char c) { return platform::c_locale_spaces.find(c) != std::string_view::npos; }

// Accepts a number only if the whole trimmed text is one: "+5" gives 5 and "-0x10" gives -16. The
// sign is taken off here for decimal and hexadecimal alike.
std::optional<double> read_number(std::string_view text) {
    std::string_view t = platform::trimmed(text, platform::c_locale_spaces);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    double n = 0;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        unsigned long long whole = 0;
        // from_chars does not accept the 0x prefix in base 16, hence the offset of 2. Trailing
        // characters or more than 64 bits make this no number.
        const auto [end, ec] = std::from_chars(t.data() + 2, t.data() + t.size(), whole, 16);
        if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
        n = static_cast<double>(whole);
    } else {
        // Demanding a digit or a point keeps out words such as "inf" and "nan", and a second sign
        // as in "--5".
        if (!std::isdigit(static_cast<unsigned char>(t.front())) && t.front() != '.') return std::nullopt;
        const auto decimal = platform::parse_number(t);
        if (!decimal) return std::nullopt;
        n = *decimal;
    }
    return negative ? -n : n;
}

// "key = value": a run of non-blanks, exactly " = ", then the first run of non-blanks (anything
// after it is left). No blanks are trimmed, '#' starts a comment only as the line's first
// character, and a line of another form is passed over.
constexpr platform::KeyValueFormat config_format{" = ", "", '#', false};

// The result points into the text that was read and is valid only as long as that text; loadConfig
// copies both parts.
std::optional<std::pair<std::string_view, std::string_view>> setting_of(const platform::KeyValueLine& entry) {
    if (!entry.value || entry.key.empty() || std::any_of(entry.key.begin(), entry.key.end(), is_blank))
        return std::nullopt;
    // "min_height = 3 nodes" gives the value "3".
    const std::string_view value =
        entry.value->substr(0, std::find_if(entry.value->begin(), entry.value->end(), is_blank) - entry.value->begin());
    if (value.empty()) return std::nullopt;
    return std::pair{entry.key, value};
}

}  // namespace

// The booleans must match exactly, so "True" stays text, as does whatever read_number refuses.
platform::Value convert_value(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    if (const auto n = read_number(text)) return *n;
    return std::string(text);
}

// Negative zero equals 0, so it is replaced and written without a sign.
std::string number_text(double n) { return platform::exact_number_text(n == 0 ? 0.0 : n); }

std::string value_text(const platform::Value& v) {
    if (v.is_boolean()) return v.as_bool() ? "true" : "false";
    if (v.is_number()) return number_text(v.as_number());
    return v.as_text();
}

ConfigRead loadConfig(const std::filesystem::path& path) {
    ConfigRead read;
    std::error_code ec;
    // Only a file known to be absent returns here as missing. If the question itself failed, the
    // file counts as unreadable, which keeps the caller from writing over it.
    if (!std::filesystem::exists(path, ec) && !ec) return read;
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream succeeds on some platforms, so it is ruled out separately.
    if (ec || !in || std::filesystem::is_directory(path, ec)) {
        read.status = ConfigRead::Status::unreadable;
        return read;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        read.status = ConfigRead::Status::unreadable;
        return read;
    }
    const std::string text = content.str();
    // When a key occurs twice, the later line wins.
    for (const platform::KeyValueLine& entry : platform::key_value_lines(text, config_format))
        if (const auto setting = setting_of(entry))
            read.values[std::string(setting->first)] = convert_value(setting->second);
    read.status = ConfigRead::Status::read;
    return read;
}

bool storable_text(std::string_view text) { return std::none_of(text.begin(), text.end(), is_blank); }

bool saveConfig(const std::filesystem::path& path, const std::vector<SnowSetting>& table,
                const std::map<std::string, std::string>& docs) {
    std::string text;
    for (const SnowSetting& s : table) {
        if (!s.value.is_boolean() && !s.value.is_number() && !s.value.is_text()) continue;
        if (s.value.is_text() && !storable_text(s.value.as_text())) continue;  // would not read back as written
        if (auto d = docs.find(s.key); d != docs.end()) text += "# " + d->second + "\n";
        text += s.key + " = " + value_text(s.value) + "\n";
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The text goes to a neighbouring file first, so a failed write leaves the old settings
    // intact.
    const std::filesystem::path temporary = path.string() + ".new";
    {
        // The inner block closes the stream before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Flushing brings a full disk to light before the check below.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace mods::snow_util
