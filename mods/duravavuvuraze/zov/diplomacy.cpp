// Diplomacy between teams: the state of each pair, the requests on the teams' boards and the stored list.
#include <string>

#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/settings.hpp"

namespace mods {

using platform::Value;
using zov_records::DiploEntry;

namespace {

// A pair has no direction: an entry for red and blue also answers for blue and red.
bool names_pair(const DiploEntry& e, const std::string& one, const std::string& two) {
    return (e.one == one && e.two == two) || (e.one == two && e.two == one);
}

// The request of team `one` standing first on team `two`'s board, if any.
std::vector<ZovTable::EntryPtr>::iterator first_request(ZovTable::Team& board_owner, const std::string& one) {
    // The board must exist, so callers check log first. As post() adds at the front, the first
    // match is the newest request.
    auto& log = *board_owner.log;
    for (auto it = log.begin(); it != log.end(); ++it)
        if ((*it)->is_request() && (*it)->mode == "diplo" && (*it)->team == one) return it;
    return log.end();
}

}  // namespace

// Unlisted pairs read the default at each call, so changing default_diplo_state changes them at
// once, while listed pairs keep their state.
std::string ZovTable::Diplo::get(const std::string& one, const std::string& two) const {
    if (diplo)
        for (const DiploEntry& e : *diplo)
            if (names_pair(e, one, two)) return e.state;
    return zov().setting("default_diplo_state").as_text();
}

// Changes an existing entry in place, which keeps one entry for each pair whichever order the
// names come in. It does not write the file itself.
void ZovTable::Diplo::set(const std::string& one, const std::string& two, const std::string& state) {
    if (!diplo) diplo.emplace();
    for (DiploEntry& e : *diplo)
        if (names_pair(e, one, two)) {
            e.state = state;
            return;
        }
    diplo->push_back({one, two, state});
}

// Direction counts here, unlike in get(): one is the team that asked, two the team whose board is
// searched.
std::optional<std::string> ZovTable::Diplo::check_requests(const std::string& one, const std::string& two) const {
    Team* t = zov().team(two);
    if (!t || !t->log) return std::nullopt;
    const auto it = first_request(*t, one);
    if (it == t->log->end()) return std::nullopt;
    return (*it)->msg;
}

void ZovTable::Diplo::cancel_requests(const std::string& one, const std::string& two) {
    Team* t = zov().team(two);
    if (!t || !t->log) return;
    const auto it = first_request(*t, one);
    // Removes a single request, the newest; older ones from the same team stay on the board.
    if (it != t->log->end()) t->log->erase(it);
}

namespace zov_store {

void read_diplo(ZovTable& table, const Value& root) {
    auto& list = table.diplo.diplo;
    list.reset();
    const Value& stored = root.get("diplo");
    if (stored.is_nil()) return;
    list.emplace();
    const auto items = stored.array();
    if (!stored.is_table() || items.size() != stored.size())
        platform::write_log("error", "[DuravavUvuRaze] zov.txt: dropped diplomacy entries outside its list");
    for (const Value& e : items) {
        const Value &one = e.get("one"), &two = e.get("two"), &state = e.get("state");
        if (one.is_text() && two.is_text() && state.is_text()) {
            // The first entry of a pair wins. After red/blue "war", a stored blue/red "peace" is
            // dropped, which matches get(), where the first match decides.
            bool duplicate = false;
            for (const DiploEntry& known : *list)
                duplicate = duplicate || names_pair(known, one.as_text(), two.as_text());
            if (!duplicate) {
                list->push_back({one.as_text(), two.as_text(), state.as_text()});
                // Skips the error line below, which both malformed and duplicate entries reach.
                continue;
            }
        }
        platform::write_log("error", "[DuravavUvuRaze] zov.txt: dropped a broken diplomacy entry");
    }
}

std::optional<Value> diplo_value(const ZovTable& table) {
    const auto& list = table.diplo.diplo;
    // No list and an empty list are different results: only the first leaves the key out of the
    // file.
    if (!list) return std::nullopt;
    Value entries = Value::table();
    for (const DiploEntry& e : *list) {
        Value v = Value::table();
        v.set("one", e.one);
        v.set("two", e.two);
        v.set("state", e.state);
        entries.push(v);
    }
    return entries;
}

}  // namespace zov_store

}  // namespace mods
