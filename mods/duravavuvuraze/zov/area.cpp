// Flag records and territory: who owns a position, by the nearest flag node around it.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

using platform::Position;
using zov_records::FlagNodeIndex;
using zov_records::FlagRecord;

namespace zov_records {

// Adding a known position changes nothing, so the same flag may be indexed repeatedly and count_
// still counts distinct positions.
void FlagNodeIndex::add(int x, int y, int z) {
    auto& cells = buckets_[key(bucket_of(x), bucket_of(y), bucket_of(z))];
    for (const Cell& c : cells)
        if (c.x == x && c.y == y && c.z == z) return;
    cells.push_back({x, y, z});
    ++count_;
}

void FlagNodeIndex::remove(int x, int y, int z) {
    const auto it = buckets_.find(key(bucket_of(x), bucket_of(y), bucket_of(z)));
    if (it == buckets_.end()) return;
    auto& cells = it->second;
    const auto gone =
        std::remove_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.x == x && c.y == y && c.z == z; });
    // Counted before the erase, which moves the end of the list and invalidates gone.
    count_ -= static_cast<std::size_t>(cells.end() - gone);
    cells.erase(gone, cells.end());
    // An emptied bucket is dropped, so the map does not keep entries for places whose flags are
    // gone.
    if (cells.empty()) buckets_.erase(it);
}

// A cheap fingerprint of one team's list: the team's address, the list's storage and length, and
// its first and last record. The null pointers stand in for an empty list, where front() and
// back() are not allowed.
FlagRecordIndex::ListShape FlagRecordIndex::shape_of(const Team& t) {
    return {&t, t.flags.data(), t.flags.size(), t.flags.empty() ? nullptr : t.flags.front().get(),
            t.flags.empty() ? nullptr : t.flags.back().get()};
}

// Compares fingerprints instead of records. The sizes must match first, because the loop then
// steps through shapes_ without its own end test; both follow the order of the team map, as
// rebuild stored them.
bool FlagRecordIndex::stale(const std::map<std::string, Team>& teams) const {
    if (!built_ || shapes_.size() != teams.size()) return true;
    auto shape = shapes_.begin();
    for (const auto& entry : teams)
        if (!(*shape++ == shape_of(entry.second))) return true;
    return false;
}

void FlagRecordIndex::rebuild(const std::map<std::string, Team>& teams) {
    shapes_.clear();
    by_place_.clear();
    for (const auto& entry : teams) {
        shapes_.push_back(shape_of(entry.second));
        // Records that share a place land in one list, which is how get_flag can notice
        // duplicates.
        for (const FlagPtr& f : entry.second.flags) by_place_[{f->x, f->y, f->z}].push_back(f);
    }
    built_ = true;
}

// The returned reference is good until the next rebuild. The static empty list gives a reference
// that stays valid when no record is there.
const std::vector<FlagPtr>& FlagRecordIndex::at(const std::map<std::string, Team>& teams, int x, int y, int z) {
    static const std::vector<FlagPtr> none;
    if (stale(teams)) rebuild(teams);
    const auto it = by_place_.find({x, y, z});
    return it == by_place_.end() ? none : it->second;
}

}  // namespace zov_records

namespace {

// The whole-number place a position names exactly; nothing for fractions, NaN and far values.
std::optional<std::array<int, 3>> exact_place(const Position& p) {
    std::array<int, 3> out{};
    const double v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        // Written as a negated equality so that NaN, which equals nothing, is refused too.
        // Infinity passes the first test and fails the second. The limit of 2e9 keeps the cast
        // within a 32-bit int.
        if (!(std::floor(v[i]) == v[i]) || std::fabs(v[i]) > 2e9) return std::nullopt;
        out[i] = static_cast<int>(v[i]);
    }
    return out;
}

bool same_place(const FlagRecord& f, const Position& p) { return f.x == p.x && f.y == p.y && f.z == p.z; }

// Rounds to the nearest whole number with halves going up: 2.5 gives 3 and -2.5 gives -2.
int cell(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// An empty or unknown team name is ignored. The position is rounded to a cell before it is stored,
// so later exact lookups can match it.
void ZovTable::Area::add_flag(const std::string& team_name, const Position& pos) {
    ZovTable& z = zov();
    if (team_name.empty()) return;
    Team* t = z.team(team_name);
    if (!t) return;
    auto flag = std::make_shared<FlagRecord>();
    flag->x = cell(pos.x), flag->y = cell(pos.y), flag->z = cell(pos.z);
    flag->team = team_name;
    t->flags.push_back(flag);
    flag_nodes.add(flag->x, flag->y, flag->z);
    // The cell above is indexed as well, since get_area expects a flag's top node one above its
    // record.
    flag_nodes.add(flag->x, flag->y + 1, flag->z);
    z.save();
}

// Finds the record at exactly this place; a fractional position has none. If several records share
// it, the first is returned and each further one is reported.
ZovTable::FlagPtr ZovTable::Area::get_flag(const std::optional<Position>& pos) {
    if (!pos) return nullptr;
    const auto place = exact_place(*pos);
    if (!place) return nullptr;
    FlagPtr found;
    // A copy: the error report below may reach code that changes the lists.
    const std::vector<FlagPtr> here = flag_records.at(zov().teams, (*place)[0], (*place)[1], (*place)[2]);
    for (const FlagPtr& f : here) {
        // The fingerprints do not cover coordinates, so each record is compared with the position
        // again.
        if (!same_place(*f, *pos)) continue;
        if (!found) {
            found = f;
            continue;
        }
        platform::send_chat_to_all(
            "[ZOV ERROR] Multiple teams have same flag. Please report this to the server operator / admin");
        for (const char* line : {"ZOV ERROR DATA", "Multiple teams have same flag.",
                                 "This is a sign of zov.txt corruption.", "----------------"})
            platform::console_line(line);
        platform::console_line(platform::debug_text(zov_store::flag_value(*found)));
        platform::console_line(platform::debug_text(zov_store::flag_value(*f)));
        platform::console_line("----------------");
    }
    return found;
}

// Removes the first matching record of this team. The indexed node positions stay behind;
// nearest_flag drops them once it sees that no flag stands there.
void ZovTable::Area::delete_flag(const std::string& team_name, const Position& pos) {
    ZovTable& z = zov();
    if (team_name.empty()) return;
    Team* t = z.team(team_name);
    if (!t) return;
    const auto it =
        std::find_if(t->flags.begin(), t->flags.end(), [&](const FlagPtr& f) { return same_place(*f, pos); });
    if (it == t->flags.end()) return;
    t->flags.erase(it);
    z.save();
}

// The candidates are the indexed positions in the search cube that hold a flag node now; the
// winner is the one the full scan of the cube (x fastest, then y, then z; strictly nearer
// replaces) would pick: the nearest, and among equals the first in that order. Candidates are
// tried in that order, so usually only the winner's node is read.
std::optional<Position> ZovTable::Area::nearest_flag(const std::optional<Position>& pos) {
    if (!pos) {
        platform::console_line("No position provided to nearest_flag()");
        return std::nullopt;
    }
    const double d = zov().setting("flag_protect_distance").as_number();
    // With a distance of 25 and x = 10 the cube runs from x = -15 to x = 35.
    const int x1 = cell(pos->x - d), y1 = cell(pos->y - d), z1 = cell(pos->z - d);
    const int x2 = cell(pos->x + d), y2 = cell(pos->y + d), z2 = cell(pos->z + d);
    std::vector<FlagCandidate>& candidates = candidates_;
    // The member list is emptied and reused, which spares an allocation on each search.
    candidates.clear();
    flag_nodes.for_each_in(x1, y1, z1, x2, y2, z2, [&](int x, int y, int z) {
        const Position p{double(x), double(y), double(z)};
        const double distance = platform::pos_distance(p, *pos);
        if (distance < 1000) candidates.push_back({distance, p});
    });
    // The best remaining candidate, until one holds a flag node.
    while (!candidates.empty()) {
        const auto best = std::min_element(candidates.begin(), candidates.end());
        // Copied out, because the slot behind best is overwritten further down.
        const FlagCandidate c = *best;
        // A position that is not loaded is passed over for this search but stays indexed, as a
        // flag may still stand there.
        const auto node = platform::read_node_if_loaded(c.p);
        if (node && platform::item_group_rating(node->name, "is_flag") > 0) return c.p;
        if (node) flag_nodes.remove(cell(c.p.x), cell(c.p.y), cell(c.p.z));  // no flag stands there any more
        *best = candidates.back();
        // The last entry has filled the gap, so one removal needs no shifting. The order of the
        // rest is free, as each round searches for the minimum again.
        candidates.pop_back();
    }
    return std::nullopt;
}

std::optional<std::string> ZovTable::Area::get_area(const Position& pos) {
    const auto n = nearest_flag(pos);
    if (!n) return std::nullopt;
    const bool top = platform::item_group_rating(platform::read_node(*n).name, "flag_top") > 0;
    // Records lie at the foot of the flag: a top node found at y = 11 leads to the record at y =
    // 10.
    const FlagPtr record = get_flag(top ? Position{n->x, n->y - 1, n->z} : *n);
    if (!record) return std::nullopt;
    return record->team;
}

// Tells whether the team has a spawn and may change it on the way. A stored spawn is kept if a
// zov:flag node stands there and its record names this team.
bool ZovTable::Area::get_spawn(const std::string& team_name) {
    if (team_name.empty()) return false;
    Team* t = zov().team(team_name);
    if (!t) return false;
    if (t->spawn && platform::read_node(t->spawn->pos()).name == "zov:flag") {
        const FlagPtr record = get_flag(t->spawn->pos());
        // A flag node without a record ends the search here; the team's other flags are not tried.
        if (!record) return false;
        if (record->team == team_name) return true;
    }
    if (t->flags.empty()) return false;
    // Reached when the stored spawn is unset, has lost its node or belongs to another team. The
    // first record is taken without looking at its node.
    t->spawn = t->flags.front();
    return true;
}

// Indexes the same two cells per record as add_flag. Nothing is cleared first, so positions
// already known remain.
void ZovTable::Area::index_records() {
    for (const auto& [name, t] : zov().teams)
        for (const FlagPtr& f : t.flags) {
            flag_nodes.add(f->x, f->y, f->z);
            flag_nodes.add(f->x, f->y + 1, f->z);
        }
}

// Returns false and logs an error, without touching the world, when the name is "ignore" or has no
// definition.
bool zov_write_flag_node(const Position& pos, const std::string& name) {
    if (name == "ignore" || !platform::lookup_node_def(name)) {
        platform::write_log("error", "[DuravavUvuRaze] refused to write the undefined node '" + name + "' at " +
                                         platform::position_text(pos));
        return false;
    }
    platform::write_node(pos, {name});
    return true;
}

namespace zov_files {

void area() { zov().flag_colors = {{"red", "0xFF0000"}, {"green", "0x00FF00"}, {"blue", "0x0000FF"}}; }

}  // namespace zov_files

}  // namespace mods
