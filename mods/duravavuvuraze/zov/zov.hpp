#pragma once
// The team game: teams and their players, flags and territory, diplomacy, the team forms and
// the team name on the HUD. Its whole state lives in one table, `zov()`.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"
#include "platform/value.hpp"

namespace mods {

namespace zov_records {

struct PlayerRecord {
    std::string name;
    std::string team;   // "" = no team
    bool auth = false;  // owns the team
};

struct Claim {
    std::string team;
    std::string player;
};

struct FlagRecord {
    int x = 0, y = 0, z = 0;
    std::string team;
    std::optional<std::string> name;
    std::optional<Claim> claimed;

    platform::Position pos() const { return {double(x), double(y), double(z)}; }
};

// A news line, or (type "request") a diplomacy request of another team.
struct BoardEntry {
    std::string type;  // "" or "request"
    std::string mode;  // "diplo" for a diplomacy request
    std::string team;  // the asking team
    std::string msg;
    std::string icon;  // "" = none

    bool is_request() const { return type == "request"; }
};

struct TeamData {
    std::string name;
    bool add_team = true;
    std::optional<std::string> color;
};

using PlayerPtr = std::shared_ptr<PlayerRecord>;
using FlagPtr = std::shared_ptr<FlagRecord>;
using EntryPtr = std::shared_ptr<BoardEntry>;

struct Team {
    TeamData data;
    FlagPtr spawn;
    std::map<std::string, PlayerPtr> players;
    std::vector<FlagPtr> flags;
    std::optional<std::vector<EntryPtr>> log;
};

struct DiploEntry {
    std::string one, two, state;
};

// Every position that may hold a flag node, bucketed by 32³ cells, so the nearest-flag search
// looks at a few candidates instead of every node of its cube.
class FlagNodeIndex {
public:
    void add(int x, int y, int z);
    void remove(int x, int y, int z);
    void clear() { buckets_.clear(), count_ = 0; }
    // Calls `visit(x, y, z)` for each indexed position in the box (corners included).
    template <class Visit> void for_each_in(int x1, int y1, int z1, int x2, int y2, int z2, Visit&& visit) const {
        const auto inside = [&](const Cell& c) {
            return c.x >= x1 && c.x <= x2 && c.y >= y1 && c.y <= y2 && c.z >= z1 && c.z <= z2;
        };
        const double spanned = double(bucket_of(x2) - bucket_of(x1) + 1) * (bucket_of(y2) - bucket_of(y1) + 1) *
                               (bucket_of(z2) - bucket_of(z1) + 1);
        if (spanned > double(buckets_.size())) {
            for (const auto& [k, cells] : buckets_)
                for (const Cell& c : cells)
                    if (inside(c)) visit(c.x, c.y, c.z);
            return;
        }
        for (int bz = bucket_of(z1); bz <= bucket_of(z2); ++bz)
            for (int by = bucket_of(y1); by <= bucket_of(y2); ++by)
                for (int bx = bucket_of(x1); bx <= bucket_of(x2); ++bx) {
                    const auto it = buckets_.find(key(bx, by, bz));
                    if (it == buckets_.end()) continue;
                    for (const Cell& c : it->second)
                        if (inside(c)) visit(c.x, c.y, c.z);
                }
    }

private:
    struct Cell {
        int x, y, z;
    };
    static int bucket_of(int v) { return v >> 5; }
    static std::int64_t key(int bx, int by, int bz) {
        const auto part = [](int v) { return static_cast<std::int64_t>(static_cast<std::uint32_t>(v) & 0x1FFFFF); };
        return part(bx) << 42 | part(by) << 21 | part(bz);
    }
    std::unordered_map<std::int64_t, std::vector<Cell>> buckets_;
    std::size_t count_ = 0;
};

// The flag records by their place, in the order a scan of every team (by name) and its list
// finds them. It holds the records it knows, so none of them is freed while indexed, and it is
// built again when a team's list has changed its length, storage, first or last record; every
// path adds to a list at its end and removes by erase or clear.
class FlagRecordIndex {
public:
    // The records at that place, in scan order (empty when none); rebuilt first when stale.
    const std::vector<FlagPtr>& at(const std::map<std::string, Team>& teams, int x, int y, int z);

private:
    struct Place {
        int x, y, z;
        bool operator==(const Place& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct PlaceHash {
        std::size_t operator()(const Place& p) const {
            std::uint64_t h = std::uint32_t(p.x);
            h = h * 0x9E3779B97F4A7C15ull ^ std::uint32_t(p.y);
            h = h * 0x9E3779B97F4A7C15ull ^ std::uint32_t(p.z);
            return std::size_t(h ^ (h >> 29));
        }
    };
    // What a team's list looked like when the index was built.
    struct ListShape {
        const Team* team;
        const FlagPtr* data;
        std::size_t size;
        const FlagRecord* first;
        const FlagRecord* last;
        bool operator==(const ListShape& o) const {
            return team == o.team && data == o.data && size == o.size && first == o.first && last == o.last;
        }
    };
    static ListShape shape_of(const Team& t);
    bool stale(const std::map<std::string, Team>& teams) const;
    void rebuild(const std::map<std::string, Team>& teams);

    std::vector<ListShape> shapes_;
    std::unordered_map<Place, std::vector<FlagPtr>, PlaceHash> by_place_;
    bool built_ = false;
};

}  // namespace zov_records

// The table of the team game (members named as the game's code names them).
struct ZovTable {
    using Team = zov_records::Team;
    using PlayerPtr = zov_records::PlayerPtr;
    using FlagPtr = zov_records::FlagPtr;
    using EntryPtr = zov_records::EntryPtr;

    std::map<std::string, Team> teams;
    std::map<std::string, PlayerPtr> players;
    std::vector<FlagPtr> claimed;
    std::map<std::string, platform::Value> _defsettings;

    // --- settings and the world file
    void init();
    void _set(const std::string& name, platform::Value default_);
    platform::Value setting(const std::string& name) const;
    bool setting_on(const std::string& name) const { return setting(name).as_bool(); }
    void load();
    void save();
    // Saves when the state differs from what was last written or read.
    void save_if_changed();
    std::string file_text() const;

    // --- teams and players
    Team* team(const std::string& name);
    Team* team(const zov_records::TeamData& definition);
    int count_players_in_team(const std::string& name) const;
    zov_records::PlayerRecord* player(const std::string& name);
    // The team of a player who has a record with an existing team, else nullptr.
    Team* team_of(const std::string& player_name);
    bool join(const std::string& name, const std::string& team, bool force = false);
    bool add_user(const std::string& team, PlayerPtr record);
    void clean_player_lists();
    void collect_claimed();
    bool can_mod(const std::string& player, const std::string& team);
    bool post(const std::string& team, zov_records::BoardEntry entry);

    struct Diplo {
        std::optional<std::vector<zov_records::DiploEntry>> diplo;
        std::string get(const std::string& one, const std::string& two) const;
        void set(const std::string& one, const std::string& two, const std::string& state);
        std::optional<std::string> check_requests(const std::string& one, const std::string& two) const;
        void cancel_requests(const std::string& one, const std::string& two);
    } diplo;

    struct Area {
        zov_records::FlagNodeIndex flag_nodes;
        zov_records::FlagRecordIndex flag_records;
        void add_flag(const std::string& team, const platform::Position& pos);
        FlagPtr get_flag(const std::optional<platform::Position>& pos);
        void delete_flag(const std::string& team, const platform::Position& pos);
        std::optional<platform::Position> nearest_flag(const std::optional<platform::Position>& pos);
        // The owning team's name, or nothing (nobody's land).
        std::optional<std::string> get_area(const platform::Position& pos);
        bool get_spawn(const std::string& team);
        // nearest_flag's list of places, kept between calls so that a test allocates nothing.
        struct FlagCandidate {
            double distance;
            platform::Position p;
            bool operator<(const FlagCandidate& o) const {
                return std::tie(distance, p.z, p.y, p.x) < std::tie(o.distance, o.p.z, o.p.y, o.p.x);
            }
        };
        std::vector<FlagCandidate> candidates_;
        // Re-enters every flag record's bottom and top in the node index.
        void index_records();
    } area;

    // The colours for which flag tops exist, with their HUD colour texts.
    std::map<std::string, std::string> flag_colors;

    // What the forms (zov/gui.hpp) remember of what they showed.
    struct Gui {
        // The flag whose board each player was shown.
        std::map<std::string, platform::Position> flag_data;
        // The diplomacy requests each player was shown on the news board, by their button index.
        std::map<std::string, std::map<int, std::weak_ptr<zov_records::BoardEntry>>> shown_requests;
    } gui;

    // The HUD elements (zov/hud.hpp) each player was given, by key, and the time since all were refreshed.
    struct Hud {
        std::map<std::string, std::map<std::string, platform::HudElementId>> players;
        double refresh_sum = 0;
        bool add(platform::ObjectHandle player, const std::string& key, const platform::HudElementSpec& spec);
        bool exists(platform::ObjectHandle player, const std::string& key) const;
        bool change(platform::ObjectHandle player, const std::string& key, platform::HudField field,
                    const std::string& value);
        bool remove(platform::ObjectHandle player, const std::string& key);
    } hud;

    // An unreadable zov.txt was found and could not be kept aside: saving would lose it.
    bool saving_blocked = false;
    std::string saved_text;  // the text zov.txt holds, as far as this run knows
};

ZovTable& zov();

void load_zov();

namespace zov_files {
void core();
void area();
void flag();
void cli();
void gui();
void hud();
}  // namespace zov_files

namespace zov_store {
// The table written to zov.txt, and the checked reading of one.
platform::Value teams_value(const ZovTable& table);
platform::Value players_value(const ZovTable& table);
void read_teams(ZovTable& table, const platform::Value& teams);
void read_players(ZovTable& table, const platform::Value& players);
std::optional<zov_records::FlagRecord> read_flag(const platform::Value& v, std::string& problem);
platform::Value flag_value(const zov_records::FlagRecord& flag);
// The diplomacy list, read from the file's root table (a broken entry is dropped and logged),
// and as written: nothing while the table has none.
void read_diplo(ZovTable& table, const platform::Value& root);
std::optional<platform::Value> diplo_value(const ZovTable& table);
}  // namespace zov_store

// Writes a flag node, refusing names that define no node and "ignore"; true when written.
bool zov_write_flag_node(const platform::Position& pos, const std::string& name);
// Takes a flag off the map: its bottom and, when one stands above it, its top.
void zov_remove_flag_nodes(const platform::Position& bottom);

}  // namespace mods
