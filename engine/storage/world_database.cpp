/*
 * Keeps a world's blocks, players and key/value pairs in three SQLite tables and refuses to write
 * over rows it could not read. The constructor opens or creates the file; when that fails it drops
 * the statements and the connection, so usable() is false and loads and saves come back empty or
 * false. Loads and saves borrow prepared statements through StatementUse and go through load_blob
 * and step_write. step_write shares batch_depth_ and batch_failed_ with Batch, so one failed write
 * dooms the whole transaction. A damage code passed to report_sqlite sets broken_, which turns
 * usable() false for good.
 */
#include "engine/storage/world_database.hpp"

#include <sqlite3.h>

#include <array>
#include <fstream>

#include "engine/storage/storage_report.hpp"

namespace engine {

namespace {

// The explicit length keeps the closing zero byte, the 16th of the header; without it the view
// would end after 15.
constexpr std::string_view sqlite_header{"SQLite format 3\0", 16};

// Whether the file starts as every SQLite database does; an empty file counts as a new one.
bool looks_like_sqlite(const std::filesystem::path& file, std::uintmax_t size) {
    if (size == 0) return true;
    if (size < sqlite_header.size()) return false;
    std::ifstream in(file, std::ios::binary);
    std::array<char, sqlite_header.size()> head{};
    if (!in.read(head.data(), head.size())) return false;
    return std::string_view(head.data(), head.size()) == sqlite_header;
}

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff gives 11, SQLITE_CORRUPT.
bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The blob is fetched before its size because fetching may convert the value and change its
// length. SQLite returns a null pointer for a zero-length blob, which becomes an empty string
// here.
std::string column_bytes(sqlite3_stmt* stmt, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

// SQLITE_STATIC makes no copy, so data must stay alive and unchanged until the statement has been
// stepped.
void bind_bytes(sqlite3_stmt* stmt, int index, const std::string& data) {
    sqlite3_bind_blob64(stmt, index, data.data(), data.size(), SQLITE_STATIC);
}

// The text must outlive the statement's step.
void bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

WorldDatabase::WorldDatabase(Server& server, const std::filesystem::path& file, bool enabled)
    : server_(server), file_text_(file.string()) {
    // Makes write_value refuse this key, so callers cannot change the version; open() writes it by
    // using the statement directly.
    protected_values_.insert(std::string(schema_version_key));
    enabled_ = enabled;
    if (!enabled) return;
    opening_ = true;
    const bool opened = open(file);
    opening_ = false;
    if (!opened) {
        // Some failures, such as a statement that does not compile in a new file, come back
        // without a report; this gives them a reason.
        if (!open_failure_) open_failure_ = "cannot open " + file_text_;
        // The statements go before the connection they were prepared on.
        load_block_.reset();
        save_block_.reset();
        block_keys_.reset();
        load_player_.reset();
        save_player_.reset();
        read_value_.reset();
        write_value_.reset();
        db_.reset();
    }
}

// Members are destroyed in reverse order of declaration: the checkpointer first, then the
// statements, then the connection. Reordering them in the class would change that.
WorldDatabase::~WorldDatabase() = default;

bool WorldDatabase::open(const std::filesystem::path& file) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (ec) {
        report("cannot inspect " + file_text_ + ": " + ec.message());
        return false;
    }
    if (exists) {
        const bool regular = std::filesystem::is_regular_file(file, ec);
        const auto size = regular ? std::filesystem::file_size(file, ec) : 0;
        if (!regular || ec || !looks_like_sqlite(file, size)) {
            report(file_text_ + " is not an SQLite database; the file is left as it is");
            return false;
        }
    }

    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(file_text_.c_str(), &raw, flags, nullptr);
    // SQLite usually hands out a handle even when opening fails, so it is owned before rc is
    // looked at; otherwise it would leak.
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        report_sqlite("cannot open the database", rc);
        return false;
    }
    sqlite3_busy_timeout(db_.get(), 2000);

    // sqlite3_open_v2 hardly touches the content, so this first query is what shows whether the
    // file can be read.
    const auto has_objects = has_any_schema_object();
    if (!has_objects) return false;
    const bool fresh = !*has_objects;

    if (fresh) {
        // Tables and version are committed together. A crash between them would otherwise leave a
        // file with tables but no version, which the next start would refuse.
        if (!execute("BEGIN IMMEDIATE")) return false;
        if (!create_schema() || !prepare_statements()) {
            rollback();
            return false;
        }
        StatementUse use(write_value_.get());
        bind_text(use.get(), 1, schema_version_key);
        bind_text(use.get(), 2, schema_version);
        if (sqlite3_step(use.get()) != SQLITE_DONE || !execute("COMMIT")) {
            report_sqlite("cannot create the database", sqlite3_errcode(db_.get()));
            rollback();
            return false;
        }
    } else {
        // Compiling the statements doubles as a schema check: SQLite rejects one that names a
        // missing table or column.
        if (!prepare_statements()) {
            report(file_text_ + " holds tables of another program; the file is left as it is");
            return false;
        }
        StatementUse use(read_value_.get());
        bind_text(use.get(), 1, schema_version_key);
        const int step = sqlite3_step(use.get());
        // A missing row and a NULL value both give an empty version, reported below as having
        // none.
        const auto* text = step == SQLITE_ROW ? sqlite3_column_text(use.get(), 0) : nullptr;
        const std::string version = text ? reinterpret_cast<const char*>(text) : "";
        if (version != schema_version) {
            report(file_text_ +
                   (version.empty() ? std::string(" has no schema version")
                                    : " has schema version \"" + version + "\", not " + std::string(schema_version)) +
                   "; the file is left as it is");
            return false;
        }
    }

    // Speed only: a failure leaves the default journal in place.
    sqlite3_exec(db_.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // A log that grew past this (one large save) is cut back to it once it starts again.
    sqlite3_exec(db_.get(), "PRAGMA journal_size_limit=16777216", nullptr, nullptr, nullptr);
    // The log is copied back (and the file synced) off the server's thread.
    checkpointer_ = std::make_unique<WalCheckpointer>(db_.get(), file_text_);
    return true;
}

std::optional<bool> WorldDatabase::has_any_schema_object() {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), "SELECT count(*) FROM sqlite_master", -1, &raw, nullptr);
    SqliteStatement stmt(raw);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
    // count(*) yields one row even for an empty schema, so any other code is a failure of the
    // prepare or the step.
    if (rc != SQLITE_ROW) {
        report(file_text_ + " cannot be read (" + sqlite3_errstr(rc) + "); the file is left as it is");
        return std::nullopt;
    }
    return sqlite3_column_int64(stmt.get(), 0) > 0;
}

bool WorldDatabase::create_schema() {
    return execute(
        "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, data BLOB);"
        "CREATE TABLE players (name TEXT PRIMARY KEY, data BLOB);"
        "CREATE TABLE world (key TEXT PRIMARY KEY, value TEXT);");
}

// Needs the tables to exist already. A failure part-way leaves the earlier slots filled, and the
// constructor clears them.
bool WorldDatabase::prepare_statements() {
    const std::pair<SqliteStatement*, const char*> statements[] = {
        {&load_block_, "SELECT data FROM blocks WHERE pos = ?1"},
        {&save_block_, "INSERT OR REPLACE INTO blocks (pos, data) VALUES (?1, ?2)"},
        {&block_keys_, "SELECT pos FROM blocks"},
        {&load_player_, "SELECT data FROM players WHERE name = ?1"},
        {&save_player_, "INSERT OR REPLACE INTO players (name, data) VALUES (?1, ?2)"},
        {&read_value_, "SELECT value FROM world WHERE key = ?1"},
        {&write_value_, "INSERT OR REPLACE INTO world (key, value) VALUES (?1, ?2)"},
    };
    for (const auto& [slot, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return false;
        }
        slot->reset(raw);
    }
    return true;
}

// Checks only db_, not broken_, so that a rollback can still run after damage was found.
bool WorldDatabase::execute(const char* sql) {
    if (!db_) return false;
    const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    report_sqlite("database statement failed", rc);
    return false;
}

void WorldDatabase::rollback() {
    // SQLite may have ended the transaction itself after an error; autocommit is then on again,
    // and a ROLLBACK would only fail and be reported.
    if (db_ && !sqlite3_get_autocommit(db_.get())) execute("ROLLBACK");
}

// Expects a statement with its parameters bound. No row gives missing, while a read error or NULL
// gives unreadable, which callers use to protect the row.
LoadedBlob WorldDatabase::load_blob(sqlite3_stmt* stmt, const char* what, EmptyData empty) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) {
        report_sqlite(std::string("cannot read ") + what, rc);
        return {LoadStatus::unreadable, {}};
    }
    // Tested apart from the length, since NULL also has 0 bytes and would otherwise pass as a
    // valid empty world value.
    if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) return {LoadStatus::unreadable, {}};
    if (sqlite3_column_bytes(stmt, 0) == 0)
        return empty == EmptyData::is_a_value ? LoadedBlob{LoadStatus::ok, {}} : LoadedBlob{LoadStatus::unreadable, {}};
    return {LoadStatus::ok, column_bytes(stmt, 0)};
}

bool WorldDatabase::step_write(sqlite3_stmt* stmt, const char* what) {
    // After a failed write SQLite may have rolled the whole transaction back already: a later
    // write would then be committed on its own, outside the batch.
    if (batch_depth_ > 0 && batch_failed_) return false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    report_sqlite(std::string("cannot write ") + what, rc);
    // Outside a batch nothing is marked, so a single failed save does not block the next one.
    if (batch_depth_ > 0) batch_failed_ = true;
    return false;
}

LoadedBlob WorldDatabase::load_block(std::int64_t key) {
    if (!usable()) return {};
    StatementUse use(load_block_.get());
    sqlite3_bind_int64(use.get(), 1, key);
    auto loaded = load_blob(use.get(), "a map block");
    if (loaded.status == LoadStatus::unreadable) protect_block(key);
    return loaded;
}

bool WorldDatabase::save_blocks(const std::vector<std::pair<std::int64_t, std::string>>& blocks) {
    if (!usable()) return false;
    Batch batch(*this);
    if (!batch.active()) return false;
    for (const auto& [key, data] : blocks) {
        // A protected block is skipped without failing the batch, so the other blocks are still
        // stored.
        if (is_protected_block(key)) continue;
        StatementUse use(save_block_.get());
        sqlite3_bind_int64(use.get(), 1, key);
        bind_bytes(use.get(), 2, data);
        // Leaving here destroys the batch uncommitted: the outermost one rolls back, an inner one
        // marks the enclosing batch as failed.
        if (!step_write(use.get(), "a map block")) return false;
    }
    return batch.commit();
}

std::vector<std::int64_t> WorldDatabase::stored_block_keys() {
    std::vector<std::int64_t> keys;
    if (!usable()) return keys;
    StatementUse use(block_keys_.get());
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(use.get(), 0));
    // The keys read before the error are still returned, so the list can be partial.
    if (rc != SQLITE_DONE) report_sqlite("cannot list the stored blocks", rc);
    return keys;
}

LoadedBlob WorldDatabase::load_player(const std::string& name) {
    if (!usable()) return {};
    StatementUse use(load_player_.get());
    bind_text(use.get(), 1, name);
    auto loaded = load_blob(use.get(), "a player");
    if (loaded.status == LoadStatus::unreadable) protect_player(name);
    return loaded;
}

bool WorldDatabase::save_player(const std::string& name, const std::string& data) {
    // Unlike save_blocks, which skips protected keys, a protected player makes the call return
    // false.
    if (!usable() || is_protected_player(name)) return false;
    StatementUse use(save_player_.get());
    bind_text(use.get(), 1, name);
    bind_bytes(use.get(), 2, data);
    return step_write(use.get(), "a player");
}

std::optional<std::string> WorldDatabase::read_value(const std::string& key) {
    if (!usable()) return std::nullopt;
    StatementUse use(read_value_.get());
    bind_text(use.get(), 1, key);
    // An empty text is a value like any other (an emptied queue, say); no block or player is empty.
    const auto loaded = load_blob(use.get(), "a world value", EmptyData::is_a_value);
    if (loaded.status == LoadStatus::ok) return loaded.data;
    if (loaded.status == LoadStatus::unreadable) {
        report("the world value \"" + key + "\" cannot be read; it is kept as stored");
        // From here on write_value refuses the key, so a default chosen by the caller cannot
        // replace the stored row.
        protect_value(key);
    }
    return std::nullopt;
}

bool WorldDatabase::write_value(const std::string& key, const std::string& value) {
    if (!usable() || protected_values_.contains(key)) return false;
    StatementUse use(write_value_.get());
    bind_text(use.get(), 1, key);
    bind_text(use.get(), 2, value);
    return step_write(use.get(), "a world value");
}

void WorldDatabase::report(std::string_view text) {
    // Only the first report during opening is kept as the reason, because later ones tend to be
    // consequences of it.
    if (opening_ && !open_failure_) open_failure_ = std::string(text);
    report_storage_problem(server_, text);
}

void WorldDatabase::report_sqlite(std::string_view what, int code) {
    std::string text = std::string(what) + " in " + file_text_ + ": " + sqlite3_errstr(code);
    // broken_ is set once, so the closing remark is added only to the first damage report; later
    // ones carry just the error.
    if (is_damage(code) && !broken_) {
        broken_ = true;
        text += "; the file is damaged and nothing more is written to it";
    }
    report(text);
}

// Only the outermost batch issues BEGIN IMMEDIATE, which takes the write lock at once rather than
// at the first write. Inner batches just raise the depth: an outer and an inner one make it 2.
WorldDatabase::Batch::Batch(WorldDatabase& db) : db_(db) {
    if (!db_.usable()) return;
    if (db_.batch_depth_ == 0) {
        if (!db_.execute("BEGIN IMMEDIATE")) return;
        outermost_ = true;
        db_.batch_failed_ = false;
    }
    ++db_.batch_depth_;
    active_ = true;
}

// Reached without commit(), an inner batch cannot undo only its own writes, so it marks the shared
// transaction as failed and the outermost commit() then returns false.
WorldDatabase::Batch::~Batch() {
    if (!active_) return;
    active_ = false;
    --db_.batch_depth_;
    if (outermost_) db_.rollback();
    else db_.batch_failed_ = true;
}

// Ends the batch whatever the outcome, so a second call returns false and the destructor does
// nothing more.
bool WorldDatabase::Batch::commit() {
    if (!active_) return false;
    active_ = false;
    --db_.batch_depth_;
    // For an inner batch true means only that no write has failed so far; the data is stored when
    // the outermost batch commits.
    if (!outermost_) return !db_.batch_failed_;
    if (db_.batch_failed_ || !db_.usable() || !db_.execute("COMMIT")) {
        db_.rollback();
        return false;
    }
    // The commit is kept in the log either way; a log that cannot be copied back is worth knowing.
    if (const auto failure = db_.checkpointer_ ? db_.checkpointer_->take_failure() : std::nullopt)
        db_.report("cannot copy the write-ahead log back into " + db_.file_text_ + ": " + *failure);
    return true;
}

}  // namespace engine
