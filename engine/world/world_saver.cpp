/*
 * Carries the seed, clock, players and blocks between the running server and its database. A full
 * save first puts objects into storage form, then encodes the changed blocks and writes them with
 * players, clock and liquids in one transaction; change marks are cleared only after the commit.
 * Two lighter saves write blocks alone. Values and players that cannot be read on loading are
 * protected in the database, and later saves pass over them, so the loading and saving halves
 * depend on each other.
 */
#include "engine/world/world_saver.hpp"

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/inventory/stored_names.hpp"
#include "engine/map/block_codec.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_codec.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/storage/storage_report.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/world/liquid_flow.hpp"
#include "engine/world/object_storage.hpp"
#include "platform/text.hpp"

namespace engine {

namespace {

// Existing worlds are stored under these keys. A renamed one would read as missing, and for the
// seed that means a fresh seed is made and stored.
const std::string seed_key = "seed";
const std::string game_time_key = "game_time";
const std::string time_of_day_key = "time_of_day";

// The whole text must be the number: empty text, blanks, trailing letters and values too large for
// T all give nothing, and an unsigned T refuses a minus sign.
template <class T> std::optional<T> parse_whole(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Stored numbers are written without blanks or a sign to trim.
std::optional<double> parse_number(std::string_view text) {
    if (text != platform::trimmed(text) || text.starts_with('+')) return std::nullopt;
    return platform::parse_number(text);
}

// A stored value read through `parse`; text that does not parse is reported and kept as stored.
template <class Parse>
auto parse_stored(Server& server, WorldDatabase& db, const std::string& key, const std::optional<std::string>& text,
                  Parse parse) -> decltype(parse(std::string_view())) {
    // A missing value is not a problem: it is neither reported nor protected, so the next save
    // writes it. Only text that is there but fails to parse gets protected.
    if (!text) return std::nullopt;
    if (auto value = parse(*text)) return value;
    report_storage_problem(server, "the world value \"" + key + "\" is unreadable (\"" + *text +
                                       "\"); it is kept as stored and the default is used");
    db.protect_value(key);
    return std::nullopt;
}

std::uint64_t new_world_seed(Server& server) {
    if (const auto fixed = server.settings().get("fixed_map_seed"); fixed && !fixed->empty())
        return seed_from_text(*fixed);
    std::random_device device;
    // Each draw gives an unsigned int, so two are joined; the first is widened before the shift,
    // as shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// False when a write failed (values kept as stored because they were unreadable are skipped).
bool write_world_state(WorldDatabase& db, const WorldState& state) {
    const std::pair<const std::string&, std::string> values[] = {
        {seed_key, std::to_string(state.seed)},
        {game_time_key, platform::exact_number_text(state.game_time)},
        {time_of_day_key, platform::exact_number_text(state.time_of_day)},
    };
    // Stops at the first failed write; the caller then leaves without committing, so the values
    // written before it do not stay either.
    for (const auto& [key, value] : values)
        if (!db.is_protected_value(key) && !db.write_value(key, value)) return false;
    return true;
}

// The changed blocks, encoded. Blocks the map could not read are never written.
struct ChangedBlocks {
    // Kept beside the rows because the change marks are cleared by position after the write, when
    // the rows hold only keys and bytes.
    std::vector<BlockPos> positions;
    std::vector<std::pair<std::int64_t, std::string>> rows;
};

// Timers can advance without marking the block dirty, so both flags must be looked at or that
// progress would be missed.
bool unsaved(const MapBlock& block) { return block.dirty || block.timers_advanced; }

template <class Wanted>
ChangedBlocks collect_changed_blocks(Server& server, std::span<const BlockPos> candidates, Wanted wanted) {
    Map& map = server.map();
    ChangedBlocks changed;
    for (const BlockPos& pos : candidates) {
        if (map.is_unreadable(pos)) continue;
        const MapBlock* block = map.block(pos);
        // A position may be from a list made earlier, and its block may have been unloaded or
        // saved since.
        if (!block || !wanted(*block)) continue;
        changed.rows.emplace_back(block_key(pos), encode_block(*block, server.registry()));
        changed.positions.push_back(pos);
    }
    return changed;
}

// The map forgets the changes only once they are stored.
void mark_stored(Server& server, const ChangedBlocks& changed) {
    for (const BlockPos& pos : changed.positions) server.map().clear_dirty(pos);
}

// Blocks, every known player and the world's clock in one transaction; the game's own world
// files follow once it is stored.
template <class Wanted> bool save_with_players(Server& server, Wanted wanted) {
    WorldDatabase& db = server.database();
    // A world without storage has nothing to fail, so this counts as success and the handlers are
    // not run.
    if (!db.enabled()) return true;
    const std::string failed = "the world could not be saved; the stored world is as it was before";
    if (!db.usable()) {
        report_storage_problem(server, failed);
        return false;
    }
    // Done before the blocks are listed, so that a block changed by storing its objects is still
    // part of this save.
    store_objects_for_save(server);
    std::vector<BlockPos> candidates;
    for (const Map::LoadedBlock& loaded : server.map().loaded_in_order())
        if (unsaved(*loaded.block)) candidates.push_back(loaded.pos);
    const ChangedBlocks changed = collect_changed_blocks(server, candidates, wanted);
    WorldDatabase::Batch batch(db);
    // From here on `written` carries the first failure through: each later write is skipped once
    // it is false, and so is the commit.
    bool written = batch.active();
    if (written && !changed.rows.empty()) written = db.save_blocks(changed.rows);
    for (const PlayerRecord* player : server.objects().players()) {
        if (!written) break;
        // A protected player is passed over without failing the save, so the unreadable row found
        // by load_player stays as it is.
        if (!db.is_protected_player(player->name)) written = db.save_player(player->name, encode_player(*player));
    }
    written = written && write_world_state(db, server.world_state());
    written = written && store_liquids(server);
    if (!written || !batch.commit()) {
        report_storage_problem(server, failed);
        return false;
    }
    // Cleared before the handlers run: a block that a handler changes is marked anew and goes into
    // the next save.
    mark_stored(server, changed);
    if (server.is_shut_down()) return true;  // the game has stopped: its files were written at shutdown
    const auto& handlers = server.hooks().world_saved;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const auto handler = handlers[i];
        server.guarded("world saved handler", [&] { handler(); });
    }
    return true;
}

}  // namespace

std::uint64_t seed_from_text(std::string_view text) {
    // Unsigned is tried first to cover the full 64 bits. "-1" then fits only the signed type and
    // wraps to 18446744073709551615. A number too large for both, or one with blanks around it, is
    // hashed as text.
    if (const auto whole = parse_whole<std::uint64_t>(text)) return *whole;
    if (const auto negative = parse_whole<std::int64_t>(text)) return static_cast<std::uint64_t>(*negative);
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same seed on every platform
    // Read as unsigned char because plain char is signed on some platforms, where bytes above 127
    // would be sign-extended and change the hash.
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

void load_world_state(Server& server) {
    WorldDatabase& db = server.database();
    WorldState& state = server.world_state();
    const auto seed_text = db.read_value(seed_key);
    if (const auto seed = parse_stored(server, db, seed_key, seed_text, parse_whole<std::uint64_t>)) {
        state.seed = *seed;
    } else {
        state.seed = new_world_seed(server);
        // Stored only when there was no text at all. For an unreadable seed the new one serves
        // this run only, and the stored text stays.
        if (!seed_text) db.write_value(seed_key, std::to_string(state.seed));  // a new world
    }
    // A game time beyond thousands of years cannot come from running the world.
    constexpr double max_game_time = 1e11;
    const auto not_negative = [](std::string_view text) -> std::optional<double> {
        const auto v = parse_number(text);
        // NaN fails both comparisons and so counts as unreadable, like a negative time.
        return v && *v >= 0 && *v <= max_game_time ? v : std::nullopt;
    };
    const auto in_day = [](std::string_view text) -> std::optional<double> {
        const auto v = parse_number(text);
        // The day runs from 0 up to but not including 1, so a stored "1" is refused and the state
        // keeps its default.
        return v && *v >= 0 && *v < 1 ? v : std::nullopt;
    };
    if (const auto t = parse_stored(server, db, game_time_key, db.read_value(game_time_key), not_negative))
        state.game_time = *t;
    if (const auto t = parse_stored(server, db, time_of_day_key, db.read_value(time_of_day_key), in_day))
        state.time_of_day = *t;
}

bool save_world(Server& server) { return save_with_players(server, unsaved); }

bool save_players_and_their_blocks(Server& server) {
    // A block whose timers alone advanced is not taken here; it keeps its mark and waits for a
    // full save.
    return save_with_players(server, [](const MapBlock& block) { return block.dirty && block.goes_with_players; });
}

void save_changed_blocks(Server& server) {
    if (!server.database().usable()) return;
    store_objects_for_save(server);
    // Writes blocks only: players and the clock stay as last stored, and the world-saved handlers
    // are not run.
    save_blocks_still_changed(server, server.map().dirty_blocks());
}

void save_blocks_still_changed(Server& server, std::span<const BlockPos> blocks) {
    if (!server.database().usable()) return;
    const ChangedBlocks changed = collect_changed_blocks(server, blocks, unsaved);
    // When the write fails the marks stay, so the same blocks are tried again at the next save.
    if (!changed.rows.empty() && server.database().save_blocks(changed.rows)) mark_stored(server, changed);
}

bool load_player(Server& server, PlayerRecord& player) {
    WorldDatabase& db = server.database();
    const LoadedBlob stored = db.load_player(player.name);
    // A player never stored is simply new, so there is no report and no protection, and the next
    // save writes the row.
    if (stored.status == LoadStatus::missing) return false;
    // Data that was read but cannot be decoded is treated like a failed read.
    if (stored.status == LoadStatus::ok && decode_player(stored.data, player)) {
        resolve_stored_names(server.registry(), player.inventory);
        return true;
    }
    report_storage_problem(server, "the stored player \"" + player.name +
                                       "\" is unreadable; the player starts afresh and the stored data is kept");
    // Without this the next save would replace the unreadable row with the fresh player.
    db.protect_player(player.name);
    return false;
}

}  // namespace engine
