// The world file zov.txt: the state as stored table text, written whole through a temporary
// file; read back with every record checked, so a damaged file can only lose what it damaged.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/settings.hpp"

namespace mods {

using platform::Value;
using zov_records::BoardEntry;
using zov_records::FlagRecord;
using zov_records::PlayerRecord;

namespace {

// Largest distance from zero, on each axis, at which a stored flag position is accepted.
constexpr double coordinate_limit = 31000;

std::filesystem::path data_file() { return platform::world_dir() / "zov.txt"; }

// What a read dropped, one line each.
struct Problems {
    // The lines feed the error log, and load() also takes a non-empty list as the sign that the
    // file must be copied aside.
    std::vector<std::string> lines;
    void add(const std::string& what) { lines.push_back(what); }
};

// Gives nothing for a missing field and for a field of another type alike; a number is not turned
// into text.
std::optional<std::string> text_field(const Value& v, const char* key) {
    const Value& f = v.get(key);
    if (!f.is_text()) return std::nullopt;
    return f.as_text();
}

// Accepts whole numbers within the limit: 12 and -31000 pass, 12.5 and 31001 do not. The range is
// checked before the cast, since converting a double that does not fit an int is undefined.
std::optional<int> coordinate(const Value& v, const char* key) {
    const Value& f = v.get(key);
    if (!f.is_number()) return std::nullopt;
    const double n = f.as_number();
    if (!std::isfinite(n) || n != std::floor(n) || std::fabs(n) > coordinate_limit) return std::nullopt;
    return static_cast<int>(n);
}

// A missing team or owner flag takes its default, but one of the wrong type drops the whole
// record. Each failing return uses the comma operator: it stores the reason in problem, then
// returns nothing.
std::optional<PlayerRecord> read_player(const Value& v, const std::string& key, std::string& problem) {
    if (!v.is_table()) return problem = "not a table", std::nullopt;
    const auto name = text_field(v, "name");
    // The maps are looked up by key while joins and messages use the name inside the record, so
    // the two must agree.
    if (!name || *name != key) return problem = "its name is missing or is not its key", std::nullopt;
    PlayerRecord record{*name, "", false};
    const Value& team = v.get("team");
    if (team.is_text()) record.team = team.as_text();
    else if (!team.is_nil()) return problem = "its team is not a text", std::nullopt;
    const Value& auth = v.get("auth");
    if (auth.is_boolean()) record.auth = auth.as_bool();
    else if (!auth.is_nil()) return problem = "its owner flag is not a boolean", std::nullopt;
    return record;
}

Value player_value(const PlayerRecord& p) {
    Value v = Value::table();
    v.set("name", p.name);
    // A player without a team is written with no team field, which read_player() turns back into
    // an empty team.
    if (!p.team.empty()) v.set("team", p.team);
    v.set("auth", p.auth);
    return v;
}

// An entry without a type is plain news and needs only its message. Once a type is present it must
// be "request", and both mode and team must be there, since diplomacy searches boards by those two
// fields.
std::optional<BoardEntry> read_entry(const Value& v, std::string& problem) {
    if (!v.is_table()) return problem = "not a table", std::nullopt;
    BoardEntry e;
    const auto msg = text_field(v, "msg");
    if (!msg) return problem = "its message is not a text", std::nullopt;
    e.msg = *msg;
    // An icon of another type is passed over without a problem, and the entry is kept without it.
    if (const Value& icon = v.get("icon"); icon.is_text()) e.icon = icon.as_text();
    if (v.get("type").is_nil()) return e;
    const auto type = text_field(v, "type");
    const auto mode = text_field(v, "mode");
    const auto team = text_field(v, "team");
    if (!type || *type != "request" || !mode || !team)
        return problem = "a request without its kind or team", std::nullopt;
    e.type = *type, e.mode = *mode, e.team = *team;
    return e;
}

Value entry_value(const BoardEntry& e) {
    Value v = Value::table();
    v.set("msg", e.msg);
    if (!e.icon.empty()) v.set("icon", e.icon);
    if (e.is_request()) {
        v.set("type", e.type);
        v.set("mode", e.mode);
        v.set("team", e.team);
    }
    return v;
}

// The entries of a list, in order; anything else is a problem.
std::vector<Value> list_of(const Value& v, const std::string& what, Problems& problems) {
    // A list that is absent counts as empty and is not reported.
    if (v.is_nil()) return {};
    if (!v.is_table()) {
        problems.add(what + " is not a list");
        return {};
    }
    std::vector<Value> items = v.array();
    // A difference in size means some entries have keys outside the list. With two list items and
    // one named field the sizes are 2 and 3: the two items are kept and the problem is noted.
    if (items.size() != v.size()) problems.add(what + " holds entries outside its list");
    return items;
}

// Builds the team in a local value and stores it only at the end. A broken definition drops the
// whole team, while a bad colour, spawn flag, member, flag or board entry costs only that piece.
void read_team(ZovTable& table, const std::string& key, const Value& v, Problems& problems) {
    const std::string where = "team '" + key + "'";
    const Value& data = v.get("data");
    const auto name = text_field(data, "name");
    if (!v.is_table() || !name || *name != key) {
        problems.add(where + ": its definition is missing or names another team");
        return;
    }
    ZovTable::Team t;
    t.data.name = key;
    if (const Value& color = data.get("color"); !color.is_nil()) {
        // The colour becomes part of a node name, "zov:flag_top_" plus the colour, and such nodes
        // are defined only for the keys of flag_colors. An unknown colour leaves the team without
        // one, and the flag code later fills in red.
        if (color.is_text() && table.flag_colors.count(color.as_text())) t.data.color = color.as_text();
        else problems.add(where + ": unknown colour");
    }
    std::string problem;
    if (const Value& spawn = v.get("spawn"); !spawn.is_nil()) {
        // The spawn flag is read into a record of its own, separate from the records in the flags
        // list.
        if (auto flag = zov_store::read_flag(spawn, problem)) t.spawn = std::make_shared<FlagRecord>(*flag);
        else problems.add(where + ": spawn flag " + problem);
    }
    const Value& members = v.get("players");
    if (members.is_table()) {
        // Members become records separate from those that load() puts in players;
        // clean_player_lists() is what joins the two again.
        for (const auto& [k, member] : members.entries()) {
            if (!k.is_text()) {
                problems.add(where + ": a member without a name");
                continue;
            }
            if (auto record = read_player(member, k.as_text(), problem))
                t.players[k.as_text()] = std::make_shared<PlayerRecord>(*record);
            else problems.add(where + ": member '" + k.as_text() + "': " + problem);
        }
    } else if (!members.is_nil()) {
        problems.add(where + ": its members are not a table");
    }
    for (const Value& f : list_of(v.get("flags"), where + ": flags", problems)) {
        auto flag = zov_store::read_flag(f, problem);
        if (!flag) {
            problems.add(where + ": a flag " + problem);
        } else if (flag->team != key) {
            // The flag code takes the owner from the flag's own team field, so a flag listed under
            // one team but naming another would be handed over from the wrong team.
            problems.add(where + ": a flag that names team '" + flag->team + "'");
        } else {
            t.flags.push_back(std::make_shared<FlagRecord>(*flag));
        }
    }
    if (!v.get("log").is_nil()) {
        // A board that is stored but empty stays distinct from no board at all, and teams_value()
        // keeps that difference when writing.
        t.log.emplace();
        for (const Value& e : list_of(v.get("log"), where + ": board", problems)) {
            if (auto entry = read_entry(e, problem)) t.log->push_back(std::make_shared<BoardEntry>(*entry));
            else problems.add(where + ": a board entry: " + problem);
        }
    }
    table.teams[key] = std::move(t);
}

void report(const Problems& problems) {
    for (const std::string& line : problems.lines)
        platform::write_log("error", "[DuravavUvuRaze] zov.txt: dropped " + line);
}

// Copies the file beside itself before anything may replace it; false when that failed.
bool keep_aside(const std::filesystem::path& file) {
    if (!platform::world_is_stored()) return true;  // a run without storage writes over nothing
    std::error_code ec;
    // Looks for the first free name: zov.txt.unreadable, then zov.txt.unreadable.1, up to .999.
    // Earlier copies are left alone, because a taken name is skipped and copy_file without options
    // does not overwrite. A failed copy ends the search and leads to the error below.
    for (int n = 0; n < 1000; ++n) {
        auto aside = file;
        aside += n == 0 ? ".unreadable" : ".unreadable." + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) continue;
        if (!std::filesystem::copy_file(file, aside, ec)) break;
        platform::write_log("error",
                            "[DuravavUvuRaze] the unreadable team data was kept as " + aside.filename().string());
        return true;
    }
    platform::write_log("error",
                        "[DuravavUvuRaze] could not keep the unreadable zov.txt aside; team data will not be saved");
    return false;
}

}  // namespace

namespace zov_store {

// Reads one flag for a team's list or its spawn. The reason left in problem is a phrase such as
// "has no team", which the caller completes with the team and the kind of flag.
std::optional<FlagRecord> read_flag(const Value& v, std::string& problem) {
    if (!v.is_table()) return problem = "is not a table", std::nullopt;
    const auto x = coordinate(v, "x"), y = coordinate(v, "y"), z = coordinate(v, "z");
    const auto team = text_field(v, "team");
    if (!x || !y || !z) return problem = "has no node position", std::nullopt;
    if (!team) return problem = "has no team", std::nullopt;
    FlagRecord f{*x, *y, *z, *team, std::nullopt, std::nullopt};
    if (const Value& name = v.get("name"); name.is_text()) f.name = name.as_text();
    else if (!name.is_nil()) return problem = "has a name that is not a text", std::nullopt;
    if (const Value& claim = v.get("claimed"); !claim.is_nil()) {
        const auto by_team = text_field(claim, "team"), by_player = text_field(claim, "player");
        // A claim needs both its team and its player, because returning the flag uses both. A
        // claim with only one of them drops the entire flag, not just the claim.
        if (!by_team || !by_player) return problem = "has a broken claim", std::nullopt;
        f.claimed = zov_records::Claim{*by_team, *by_player};
    }
    return f;
}

Value flag_value(const FlagRecord& f) {
    Value v = Value::table();
    v.set("x", f.x);
    v.set("y", f.y);
    v.set("z", f.z);
    v.set("team", f.team);
    // Name and claim are written only when set, so their absence survives a round trip through
    // read_flag().
    if (f.name) v.set("name", *f.name);
    if (f.claimed) {
        Value c = Value::table();
        c.set("team", f.claimed->team);
        c.set("player", f.claimed->player);
        v.set("claimed", c);
    }
    return v;
}

// Each team is stored under its name with the same name repeated inside its data; read_team()
// refuses a team where the two differ.
Value teams_value(const ZovTable& table) {
    Value teams = Value::table();
    for (const auto& [name, t] : table.teams) {
        Value data = Value::table();
        data.set("name", t.data.name);
        data.set("add_team", true);
        if (t.data.color) data.set("color", *t.data.color);
        Value v = Value::table();
        v.set("data", data);
        if (t.spawn) v.set("spawn", flag_value(*t.spawn));
        Value members = Value::table();
        for (const auto& [pname, p] : t.players) members.set(pname, player_value(*p));
        v.set("players", members);
        Value flags = Value::table();
        for (const auto& f : t.flags) flags.push(flag_value(*f));
        v.set("flags", flags);
        if (t.log) {
            Value log = Value::table();
            for (const auto& e : *t.log) log.push(entry_value(*e));
            v.set("log", log);
        }
        teams.set(name, v);
    }
    return teams;
}

// Players are stored here as well as inside their teams, so a player without a team, or whose team
// was dropped in reading, still keeps a record.
Value players_value(const ZovTable& table) {
    Value players = Value::table();
    for (const auto& [name, p] : table.players) players.set(name, player_value(*p));
    return players;
}

}  // namespace zov_store

// Replaces the state with what zov.txt holds. A missing file means a fresh start and needs no
// copy; a file that cannot be parsed is kept aside before the return.
void ZovTable::load() {
    const auto file = data_file();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        platform::console_line("[DuravavUvuRaze] No team data yet (zov.txt); starting without teams");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const bool read = in.good() || in.eof();
    in.close();
    const auto root = read ? platform::deserialize_value(text.str()) : std::nullopt;
    if (!root || !root->is_table()) {
        platform::write_log("error", "[DuravavUvuRaze] zov.txt cannot be read as team data; starting without teams");
        // The next save would overwrite the only copy of the unreadable data, so when no copy
        // could be made, saving is blocked.
        if (!keep_aside(file)) saving_blocked = true;
        return;
    }
    Problems problems;
    teams.clear();
    players.clear();
    if (const Value& t = root->get("teams"); t.is_table()) {
        for (const auto& [key, v] : t.entries()) {
            if (key.is_text()) read_team(*this, key.as_text(), v, problems);
            else problems.add("a team without a name");
        }
    } else if (!t.is_nil()) {
        problems.add("the teams, which are not a table");
    }
    if (const Value& p = root->get("players"); p.is_table()) {
        for (const auto& [key, v] : p.entries()) {
            std::string problem;
            if (!key.is_text()) problems.add("a player without a name");
            else if (auto record = read_player(v, key.as_text(), problem))
                players[key.as_text()] = std::make_shared<PlayerRecord>(*record);
            else problems.add("player '" + key.as_text() + "': " + problem);
        }
    } else if (!p.is_nil()) {
        problems.add("the players, which are not a table");
    }
    report(problems);
    // Records that were dropped are no longer in memory and would vanish from the file at the next
    // save, so a partly readable file is copied aside too.
    if (!problems.lines.empty() && !keep_aside(file)) saving_blocked = true;
    zov_store::read_diplo(*this, *root);
    // Runs last, when the teams and their flags are in place.
    area.index_records();
}

// Builds the complete file content. save() writes this text and save_if_changed() compares it, so
// anything left out here is neither stored nor noticed as a change.
std::string ZovTable::file_text() const {
    Value root = Value::table();
    root.set("teams", zov_store::teams_value(*this));
    root.set("players", zov_store::players_value(*this));
    // Without a diplomacy list the key is left out, and read_diplo() then restores the same
    // absence.
    if (auto pairs = zov_store::diplo_value(*this)) root.set("diplo", *pairs);
    return platform::serialize_value(root);
}

// Writes the full state beside the real file and then renames it over. On any failure before the
// rename, the previous zov.txt stays as it was.
void ZovTable::save() {
    if (!platform::world_is_stored()) return;
    platform::console_line("[DuravavUvuRaze] Saving data...");
    if (saving_blocked) {
        platform::write_log("error", "[DuravavUvuRaze] team data not saved: the unreadable zov.txt is kept as it was");
        return;
    }
    const std::string text = file_text();
    const auto file = data_file();
    auto temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffered text, so the check has to come after it: a full disk may
        // show up only at this point.
        out.close();
        if (!out) {
            platform::write_log("error", "[DuravavUvuRaze] could not write zov.txt");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        platform::write_log("error", "[DuravavUvuRaze] could not replace zov.txt: " + ec.message());
        return;
    }
    // Updated only after the rename succeeded. After a failed save the baseline still differs from
    // the state, and save_if_changed() tries again.
    saved_text = text;
}

// Catches changes made without a call to save(), at the price of building the whole text on each
// call.
void ZovTable::save_if_changed() {
    if (file_text() != saved_text) save();
}

}  // namespace mods
