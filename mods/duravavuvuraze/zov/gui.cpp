// The team forms: the panel's four tabs (news, flags, diplomacy, settings) and the flag board.
#include <cmath>
#include <string>
#include <vector>

#include "mods/duravavuvuraze/zov/gui.hpp"

#include "mods/duravavuvuraze/zov/gui_support.hpp"
#include "mods/duravavuvuraze/zov/number_text.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"

namespace mods {

using zov_records::BoardEntry;

namespace zov_gui {

// Form strings use separators of their own, so text that comes from teams, flags or log entries
// passes through here before it is put into one.
std::string esc(const std::string& text) { return platform::escape_form_text(text); }

std::string num(double n) { return zov_number_text(n); }

// Only the label is escaped. The name is inserted as given, so a caller that builds it from a team
// name must escape that part itself, as team_dip does.
std::string button(double x, double y, double w, double h, const std::string& name, const std::string& label) {
    return "button[" + num(x) + "," + num(y) + ";" + num(w) + "," + num(h) + ";" + name + ";" + esc(label) + "]";
}

std::string label(double x, double y, const std::string& text) {
    return "label[" + num(x) + "," + num(y) + ";" + esc(text) + "]";
}

// A missing setting, a part count other than three or an unreadable number gives no point, and so
// no button. Rounding matters because goto_target accepts digits only: "10.4,5,-3.6" becomes 10,
// 5, -4.
std::optional<platform::Position> spawn_button_point() {
    if (!zov().setting_on("spawn_in_flag_teleport_gui")) return std::nullopt;
    const auto text = platform::read_setting("static_spawnpoint");
    if (!text) return std::nullopt;
    const auto parts = platform::split_text(*text, ",");
    if (parts.size() != 3) return std::nullopt;
    double v[3];
    for (int i = 0; i < 3; ++i) {
        const auto number = platform::parse_number(parts[static_cast<std::size_t>(i)]);
        if (!number) return std::nullopt;
        v[i] = *number;
    }
    return platform::Position{std::round(v[0]), std::round(v[1]), std::round(v[2])};
}

std::string goto_name(const platform::Position& p) { return "goto_" + num(p.x) + "_" + num(p.y) + "_" + num(p.z); }

// The tab builders call this first and then dereference z.team(team) unchecked, so a true result
// must keep meaning that the team exists.
bool forms_on(const std::string& team) {
    ZovTable& z = zov();
    return z.setting_on("team_gui") && z.setting_on("gui") && z.team(team);
}

}  // namespace zov_gui

namespace {

using namespace zov_gui;

// The names board, flags, diplo and admin are the fields panel_fields looks for. x moves on only
// for a tab that is added, so the row closes up: with news off, Flags sits at 1, Diplomacy at 3
// and Settings at 5.
std::string tabs(const std::string&, const std::string&) {
    ZovTable& z = zov();
    std::string out;
    double x = 1;
    const auto tab = [&](const char* name, const char* text) {
        out += button(x, 0, 2, 1, name, text);
        x += 2;
    };
    if (z.setting_on("news_gui")) tab("board", "News");
    if (z.setting_on("flag_teleport_gui")) tab("flags", "Flags");
    if (z.setting_on("diplomacy")) tab("diplo", "Diplomacy");
    tab("admin", "Settings");
    return out;
}

void show_panel(const std::string& name, const std::string& team, const char* form_name, const std::string& content) {
    platform::show_form(name, form_name, "size[10,7]" + tabs(name, team) + content);
}

}  // namespace

namespace zov_gui {

// Walks the log in order and lays entries out in half-unit rows counted by c. A plain message
// takes one row and a request takes three, and requests appear only to a viewer who may change the
// team.
void team_board(const std::string& name, const std::string& team) {
    if (!forms_on(team)) return;
    ZovTable& z = zov();
    ZovTable::Team& t = *z.team(team);
    const bool owner = z.can_mod(name, team);
    auto& shown = z.gui.shown_requests[name];
    // Button numbers count only for the view drawn last, so the numbers of the previous view are
    // dropped. For a viewer without rights the map stays empty.
    shown.clear();
    std::string content;
    int c = 0;
    if (t.log) {
        for (std::size_t n = 0; n < t.log->size(); ++n) {
            const auto& entry = (*t.log)[n];
            // The number is the entry's place in the whole log, counted from 1. Skipped requests
            // and plain messages use numbers up too, so the button numbers can have gaps.
            const int i = static_cast<int>(n) + 1;
            if (entry->is_request()) {
                if (!owner) continue;
                // A request as the first entry gives (0 + 2) * 0.5 + 0.5 = 1.5 and leaves c at 3,
                // so a message after it lands at 4 * 0.5 + 0.5 = 2.5.
                const double y = (c + 2) * 0.5 + 0.5;
                c += 3;
                // Only "diplo" requests can be answered. Another mode gets this line without
                // buttons and is not remembered in shown.
                if (entry->mode != "diplo") {
                    content += label(0.5, y, "RANDOM REQUEST TYPE");
                    continue;
                }
                content += "image[-0.25," + num(y - 0.25) + ";10.5,1;diplo_" + esc(entry->msg) + ".png]";
                content += label(0.5, y,
                                 entry->msg == "alliance" ? entry->team + " offers an alliance treaty"
                                                          : entry->team + " offers a " + entry->msg + " treaty");
                content += button(6.5, y - 0.25, 1.5, 1, "btn_y" + std::to_string(i), "Yes");
                content += button(8, y - 0.25, 1.5, 1, "btn_n" + std::to_string(i), "No");
                // Remembers the entry rather than its place, since the log may change before the
                // player clicks. request_answers has to lock this reference and look for the entry
                // in the log again.
                shown[i] = entry;
                continue;
            }
            ++c;
            const double y = c * 0.5 + 0.5;
            if (y > 5) break;
            content += label(0.5, y, entry->msg);
        }
    }
    // c is also 0 when the log holds nothing but requests this viewer may not answer, so they see
    // the welcome text instead of an empty panel.
    if (c == 0) {
        content = label(0.5, 1, "Welcome to the news panel") + label(0.5, 1.5, "News such as attacks will appear here");
    } else if (owner) {
        content += button(0.5, 6, 2, 1, "clear", "Clear all");
    }
    show_panel(name, team, "zov:board", content);
}

void team_flags(const std::string& name, const std::string& team) {
    if (!forms_on(team)) return;
    std::vector<std::pair<std::string, std::string>> buttons;  // name, label
    // Spawn goes in first, so it takes the first slot and is not pushed out by the limit of 20.
    if (const auto spawn = spawn_button_point()) buttons.emplace_back(goto_name(*spawn), "Spawn");
    for (const auto& f : zov().team(team)->flags) {
        const std::string text = f->name ? *f->name : "(" + num(f->x) + "," + num(f->y) + "," + num(f->z) + ")";
        buttons.emplace_back(goto_name(f->pos()), text);
    }
    std::string content = label(0.5, 1, "Click a flag button to go there");
    // Four columns by five rows fill y from 2 to 6. The division n / 4 is done on whole numbers
    // before the cast: n = 5 gives column 1, row 1, hence x = 3 and y = 3.
    for (std::size_t n = 0; n < buttons.size() && n < 20; ++n)
        content += button(1 + double(n % 4) * 2, 2 + double(n / 4), 2, 1, buttons[n].first, buttons[n].second);
    show_panel(name, team, "zov:flags", content);
}

void team_dip(const std::string& name, const std::string& team) {
    if (!forms_on(team)) return;
    ZovTable& z = zov();
    const auto* viewer = z.player(name);
    // The team shown may be another than the viewer's own, because the name buttons open any
    // team's view. Action buttons need both the right to change the team and membership of it.
    const bool may_answer = z.can_mod(name, team) && viewer && viewer->team == team;
    std::string content = label(0.5, 1, "Diplomacy from the perspective of " + team);
    int i = 0;
    for (const auto& [other, t] : z.teams) {
        if (other == team) continue;
        // The first other team gets y = 1.5 and the fourth 4.5; a fifth would get 5.5 and is
        // skipped.
        const double y = ++i + 0.5;
        if (y > 5) continue;
        const std::string state = z.diplo.get(team, other);
        content += "image[-0.25," + num(y - 0.25) + ";10,1;diplo_" + esc(state) + ".png]";
        content += button(0.25, y - 0.25, 3, 1, "team_" + esc(other), other);
        content += label(3.5, y, state);
        if (!may_answer) continue;
        // A request pending in either direction hides the buttons that would start another one.
        if (!z.diplo.check_requests(team, other) && !z.diplo.check_requests(other, team)) {
            if (state == "war" || state == "alliance")
                content += button(5, y - 0.25, 2, 1, "peace_" + esc(other), "Peace");
            else if (state == "peace") {
                content += button(5, y - 0.25, 2, 1, "war_" + esc(other), "War");
                content += button(7, y - 0.25, 2, 1, "alli_" + esc(other), "Alliance");
            }
        } else if (z.diplo.check_requests(other, team)) {
            // An incoming request is answered on the news tab, so there is no button here. This
            // case is tested before the sent one and wins if both are pending.
            content += label(5, y, "request recieved");
        } else {
            content += label(5, y, "request sent");
            content += button(7, y - 0.25, 2, 1, "cancel_" + esc(other), "Cancel");
        }
    }
    show_panel(name, team, "zov:dip", content);
}

void team_settings(const std::string& name, const std::string& team) {
    if (!forms_on(team)) return;
    ZovTable& z = zov();
    std::string content;
    if (z.can_mod(name, team)) {
        const auto& colour = z.team(team)->data.color;
        content =
            "field[1,2;4,1;color;Team Color;" + esc(colour.value_or("")) + "]" + button(5, 1.7, 2, 1, "save", "Save");
    } else {
        content = label(0.5, 2, "You do not own this team!");
    }
    show_panel(name, team, "zov:team_settings", content);
}

void flag_board(const std::string& name, const platform::Position& pos) {
    ZovTable& z = zov();
    // A position without a flag record, or with one that has no team, opens nothing.
    const auto record = z.area.get_flag(pos);
    if (!record || record->team.empty()) return;
    const std::string team = record->team;
    if (!z.can_mod(name, team)) {
        const auto* viewer = z.player(name);
        if (viewer && viewer->team == team) team_board(name, team);
        return;
    }
    if (!z.setting_on("flag_names") || !z.setting_on("gui")) return;
    // The submitted fields carry no position, so flag_board_fields finds the flag through this
    // entry. Opening another flag's form replaces it.
    z.gui.flag_data[name] = pos;
    platform::show_form(name, "zov:flag_board",
                        "size[6,3]field[1,1;4,1;flag_name;Flag Name;" + esc(record->name.value_or("")) + "]" +
                            "button_exit[1,2;2,1;save;Save]button_exit[3,2;2,1;delete;Delete]");
}

}  // namespace zov_gui

namespace zov_files {

void gui() { gui_fields(); }

}  // namespace zov_files

}  // namespace mods
