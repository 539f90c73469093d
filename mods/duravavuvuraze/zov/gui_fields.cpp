// What players submit in the team forms. Every change is made only for a player who passes
// the test that guards the button.
#include <algorithm>
#include <cctype>
#include <string>

#include "mods/duravavuvuraze/zov/gui.hpp"
#include "mods/duravavuvuraze/zov/gui_support.hpp"
#include "mods/duravavuvuraze/zov/number_text.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"

namespace mods {

using platform::FormFields;
using platform::ObjectHandle;
using zov_records::BoardEntry;

namespace {

bool has(const FormFields& fields, const char* name) { return fields.count(name) > 0; }

// These names must match the ones the tab builders pass to show_panel, or the tabs of that form
// stop responding.
bool is_panel(const std::string& form) {
    return form == "zov:board" || form == "zov:flags" || form == "zov:dip" || form == "zov:team_settings";
}

// The player's team when the player may change it.
ZovTable::Team* owned_team(const std::string& name) {
    ZovTable& z = zov();
    ZovTable::Team* t = z.team_of(name);
    // Null stands both for a player without a team and for one who may not change it; callers
    // treat the two alike.
    return t && z.can_mod(name, t->data.name) ? t : nullptr;
}

// Handles what the four tabs have in common, plus "Clear all" and the colour form. It returns true
// once it recognises such a button, even if the player's rights then stop the change, and false
// for fields the later handlers look for.
bool panel_fields(ObjectHandle player, const std::string& form, const FormFields& fields) {
    if (!is_panel(form)) return false;
    ZovTable& z = zov();
    const std::string name = platform::object_player_name(player);
    const ZovTable::Team* own = z.team_of(name);
    const std::string team = own ? own->data.name : "";
    const struct {
        const char* field;
        void (*open)(const std::string& name, const std::string& team);
    } tabs[] = {{"flags", zov_gui::team_flags},
                {"board", zov_gui::team_board},
                {"diplo", zov_gui::team_dip},
                {"admin", zov_gui::team_settings}};
    for (const auto& tab : tabs) {
        if (!has(fields, tab.field)) continue;
        // Opens the tab for the player's own team, whichever team the panel was showing, so a tab
        // click also leads back from another team's diplomacy view.
        if (own) tab.open(name, team);
        return true;
    }
    if (has(fields, "clear")) {
        if (ZovTable::Team* t = owned_team(name)) {
            // Empties the whole log, pending requests included. A Yes or No button still open on
            // someone's screen then finds no entry in it and does nothing.
            t->log.emplace();
            z.save();
            zov_gui::team_board(name, team);
        }
        return true;
    }
    if (has(fields, "save") && form == "zov:team_settings") {
        ZovTable::Team* t = owned_team(name);
        if (!t) return true;
        zov_gui::team_settings(name, team);
        const auto colour = fields.find("color");
        if (colour == fields.end()) return true;
        // The colour must pass both tests: it needs an entry in flag_colors, where the HUD looks
        // up its value, and a registered item named after it. Otherwise the stored colour stays as
        // it was.
        if (z.flag_colors.count(colour->second) && platform::lookup_item_def("zov:flag_top_" + colour->second)) {
            platform::console_line("Setting color...");
            t->data.color = colour->second;
            z.save();
        } else {
            platform::send_chat_to_player(name, "Color " + colour->second + " does not exist!");
        }
        return true;
    }
    return false;
}

// The number after `prefix` when the whole rest is digits.
std::optional<int> index_after(const std::string& field, const std::string& prefix) {
    // Nine digits at most keep the value within 999999999, so stoi cannot overflow a 32-bit int.
    // "btn_y12" gives 12, while "btn_y" and "btn_yx" give nothing.
    if (field.rfind(prefix, 0) != 0 || field.size() == prefix.size() || field.size() > prefix.size() + 9)
        return std::nullopt;
    const std::string digits = field.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoi(digits);
}

// Turns a Yes or No button into an answer to a diplomacy request. The first field that parses as
// such a button decides the outcome, and the rest are not looked at.
bool request_answers(ObjectHandle player, const std::string& form, const FormFields& fields) {
    if (form != "zov:board") return false;
    ZovTable& z = zov();
    const std::string name = platform::object_player_name(player);
    for (const auto& [field, value] : fields) {
        const auto yes = index_after(field, "btn_y");
        const auto no = yes ? std::nullopt : index_after(field, "btn_n");
        if (!yes && !no) continue;
        ZovTable::Team* t = owned_team(name);
        if (!t || !t->log) return false;
        // The entry this player was shown under that button, wherever it stands now.
        const auto& shown = z.gui.shown_requests[name];
        const auto remembered = shown.find(yes ? *yes : *no);
        const auto entry = remembered == shown.end() ? nullptr : remembered->second.lock();
        const auto at = std::find(t->log->begin(), t->log->end(), entry);
        // The entry may be gone by now, for instance because another owner answered it or the log
        // was cleared. Then nothing changes, so a request cannot be accepted twice.
        if (!entry || at == t->log->end() || !entry->is_request() || entry->mode != "diplo") return false;
        // Erased before anything is posted, since a post to this log could invalidate the
        // iterator. The locked entry stays alive, so its team and msg can still be read below.
        t->log->erase(at);
        const std::string own = t->data.name;
        if (yes) {
            // The request's msg is the state asked for: a "peace" request from team blue sets
            // peace between this team and blue. A No only removes the request and posts nothing.
            z.diplo.set(own, entry->team, entry->msg);
            z.post(own,
                   BoardEntry{"", "", "", "You have accepted the " + entry->msg + " request from " + entry->team, ""});
            z.post(entry->team, BoardEntry{"", "", "", own + " has accepted your " + entry->msg + " request", ""});
        }
        z.save();
        // Drawing the board again also renumbers the buttons, whose numbers shifted when the entry
        // was erased.
        zov_gui::team_board(name, own);
        return true;
    }
    return false;
}

// Reads back what goto_name writes: "goto_10_5_-4" gives 10, 5, -4. A part may have one leading
// minus and needs one to six digits, so an empty part, a lone "-" or "1.5" is refused.
std::optional<platform::Position> goto_target(const std::string& field) {
    if (field.rfind("goto_", 0) != 0) return std::nullopt;
    const auto parts = platform::split_text(field.substr(5), "_");
    if (parts.size() != 3) return std::nullopt;
    double v[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& p = parts[i];
        const std::size_t start = !p.empty() && p[0] == '-' ? 1 : 0;
        if (p.size() <= start || p.size() > start + 6 ||
            !std::all_of(p.begin() + long(start), p.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        v[i] = std::stod(p);
    }
    return platform::Position{v[0], v[1], v[2]};
}

bool teleport(ObjectHandle player, const std::string& form, const FormFields& fields) {
    if (form != "zov:flags") return false;
    ZovTable& z = zov();
    const std::string name = platform::object_player_name(player);
    for (const auto& [field, value] : fields) {
        const auto target = goto_target(field);
        if (!target) continue;
        // The target comes from the field's name, so it must equal the current spawn point or,
        // below, a flag the player's team has now. A button for a flag removed since then does
        // nothing. Spawn needs no team.
        bool allowed = zov_gui::spawn_button_point() == target;
        if (const ZovTable::Team* t = z.team_of(name))
            for (const auto& f : t->flags) allowed = allowed || f->pos() == *target;
        if (!allowed) return false;
        platform::set_object_position(player, *target);
        return true;
    }
    return false;
}

bool diplomacy_buttons(ObjectHandle player, const std::string& form, const FormFields& fields) {
    if (form != "zov:dip") return false;
    ZovTable& z = zov();
    const std::string name = platform::object_player_name(player);
    // Takes the whole rest of the field as the team name, so names with underscores work, and
    // yields nothing unless that team exists.
    const auto other_after = [&](const std::string& field, const std::string& prefix) -> std::optional<std::string> {
        if (field.rfind(prefix, 0) != 0) return std::nullopt;
        const std::string other = field.substr(prefix.size());
        if (!z.team(other)) return std::nullopt;
        return other;
    };
    for (const auto& [field, value] : fields) {
        // Only changes the view, so it needs no rights and works for players without a team.
        if (const auto other = other_after(field, "team_")) {
            zov_gui::team_dip(name, *other);
            return true;
        }
        std::string action;
        std::optional<std::string> other;
        // None of these prefixes begins another, so their order does not matter. If none fits,
        // other ends up empty and the field is skipped.
        for (const char* prefix : {"peace_", "war_", "alli_", "cancel_"})
            if ((other = other_after(field, prefix))) {
                action = prefix;
                break;
            }
        if (!other) continue;
        const ZovTable::Team* own = z.team_of(name);
        if (!own) return true;
        const std::string w = own->data.name, o = *other;
        if (z.can_mod(name, w) && o != w) {
            // The entry goes into the other team's log with this team as sender. When red asks
            // blue for peace, blue's owner sees Yes and No, and request_answers sets the state
            // only on Yes.
            const auto request = [&](const char* state) { z.post(o, BoardEntry{"request", "diplo", w, state, ""}); };
            // Ending a war needs the other side's consent, so this only asks. The same button
            // under an alliance takes the next branch and sets peace at once.
            if (action == "peace_" && z.diplo.get(w, o) == "war") {
                request("peace");
            } else if (action == "peace_") {
                z.diplo.set(w, o, "peace");
                z.post(w, BoardEntry{"", "", "", "You have cancelled the alliance treaty with " + o, ""});
                z.post(o, BoardEntry{"", "", "", w + " has cancelled the alliance treaty", ""});
            } else if (action == "war_") {
                // War needs no consent: the state changes at once and both teams are told.
                z.diplo.set(w, o, "war");
                z.post(w, BoardEntry{"", "", "", "You have declared war on " + o, ""});
                z.post(o, BoardEntry{"", "", "", w + " has declared war on you", ""});
            } else if (action == "alli_") {
                request("alliance");
            } else {
                z.diplo.cancel_requests(w, o);
                z.save();
            }
        }
        // Also reached when the rights test fails, so the player gets the current state of their
        // own team either way.
        zov_gui::team_dip(name, w);
        return true;
    }
    return false;
}

bool flag_board_fields(ObjectHandle player, const std::string& form, const FormFields& fields) {
    if (form != "zov:flag_board") return false;
    ZovTable& z = zov();
    const std::string name = platform::object_player_name(player);
    const auto remembered = z.gui.flag_data.find(name);
    // Looks the flag up afresh at submission; it may have been deleted while the form was open,
    // and then record is null.
    const auto record =
        remembered == z.gui.flag_data.end() ? nullptr : z.area.get_flag(std::optional(remembered->second));
    if (has(fields, "save") && has(fields, "flag_name")) {
        // The rights are tested again here because they may have changed since flag_board showed
        // the form.
        if (!record || !z.can_mod(name, record->team)) return false;
        const std::string old_name = record->name.value_or("");
        const std::string new_name = fields.at("flag_name");
        record->name = new_name;
        // A first name gives "A flag was named Base at (3,-7)", with x and z only; a later one
        // gives "Home was renamed to Base".
        const std::string message = old_name.empty()
                                        ? "A flag was named " + new_name + " at (" + zov_number_text(record->x) + "," +
                                              zov_number_text(record->z) + ")"
                                        : old_name + " was renamed to " + new_name;
        platform::console_line(message);
        z.post(record->team, BoardEntry{"", "", "", message, "flag_info"});
        return true;
    }
    if (has(fields, "delete")) {
        if (!record) {
            platform::console_line("No flag?!");
            return false;
        }
        if (!z.can_mod(name, record->team)) return false;
        // Copied before the record is deleted, because removing the nodes still needs the
        // position.
        const platform::Position p = record->pos();
        z.area.delete_flag(record->team, p);
        zov_remove_flag_nodes(p);
        return true;
    }
    return false;
}

}  // namespace

namespace zov_files {

// panel_fields shares its forms with the next three handlers and leaves their fields alone by
// returning false. A new button on a panel must therefore not reuse a tab's field name, nor
// "clear".
void gui_fields() {
    platform::on_form_fields(panel_fields);
    platform::on_form_fields(request_answers);
    platform::on_form_fields(teleport);
    platform::on_form_fields(diplomacy_buttons);
    platform::on_form_fields(flag_board_fields);
}

}  // namespace zov_files

}  // namespace mods
