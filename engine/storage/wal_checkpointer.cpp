#include "engine/storage/wal_checkpointer.hpp"

#include <sqlite3.h>

#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/storage/sqlite_statement.hpp"

namespace engine {

namespace {

bool is_busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// A connection finds the log only once it has read the database: before that a checkpoint
// through it copies nothing and still answers success.
int open_reading(const std::string& file, SqliteConnection& connection) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    connection.reset(raw);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(raw, 100);
    rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr);
    const SqliteStatement owned(stmt);
    if (rc != SQLITE_OK || sqlite3_step(stmt) != SQLITE_ROW) return SQLITE_ERROR;
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    return mode && std::string_view(mode) == "wal" ? SQLITE_OK : SQLITE_ERROR;
}

}  // namespace

WalCheckpointer::WalCheckpointer(sqlite3* db, std::string file) : db_(db), file_(std::move(file)) {
    // Replaces SQLite's own copies, which are made by a hook of the same kind.
    sqlite3_wal_hook(db_, &WalCheckpointer::on_commit, this);
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_autocheckpoint(db_, pages_per_copy);  // unhooks this object
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

std::optional<std::string> WalCheckpointer::take_failure() {
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, std::nullopt);
}

int WalCheckpointer::complete_copies() {
    std::lock_guard lock(mutex_);
    return complete_copies_;
}

void WalCheckpointer::note_copy(int rc, int log_pages, int copied_pages) {
    if (rc != SQLITE_OK) {
        if (!is_busy(rc)) failure_ = std::string("the copy failed: ") + sqlite3_errstr(rc);
        return;
    }
    if (log_pages > 0 && copied_pages >= log_pages) {  // the next commit starts the log anew
        ++complete_copies_;
        idle_copies_ = 0;
        copied_before_ = 0;
        return;
    }
    // `copied_pages` counts the pages copied of this log so far, by any copy.
    const bool progressed = copied_pages != copied_before_;
    copied_before_ = copied_pages;
    if (progressed || log_pages <= 0) {
        idle_copies_ = 0;
    } else if (++idle_copies_ >= idle_copies_reported) {
        failure_ = "copies took nothing more of the log's " + std::to_string(log_pages) + " pages (" +
                   std::to_string(copied_pages) + " copied)";
        idle_copies_ = 0;
    }
}

// Runs on the server's thread after each commit, `pages` being the log's length.
int WalCheckpointer::on_commit(void* self, sqlite3* db, const char* schema, int pages) {
    auto& checkpointer = *static_cast<WalCheckpointer*>(self);
    if (pages < pages_per_copy) return SQLITE_OK;
    bool here = false;
    {
        std::lock_guard lock(checkpointer.mutex_);
        if (!checkpointer.copy_here_ && !checkpointer.thread_.joinable()) {
            try {
                checkpointer.thread_ = std::thread(&WalCheckpointer::run, &checkpointer);
            } catch (const std::system_error&) {
                checkpointer.copy_here_ = true;
            }
        }
        here = checkpointer.copy_here_ || pages >= max_pages;
        checkpointer.wanted_ = !here;
    }
    if (!here) {
        checkpointer.wake_.notify_one();
        return SQLITE_OK;
    }
    // As SQLite itself would: in this commit. A copy of the thread's under way ends first (only
    // one copy runs at a time), and the thread starts none while this one runs.
    std::unique_lock lock(checkpointer.mutex_);
    checkpointer.server_copying_ = true;
    checkpointer.copy_done_.wait_for(lock, std::chrono::seconds(2), [&] { return !checkpointer.thread_copying_; });
    lock.unlock();
    int log = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
    lock.lock();
    checkpointer.server_copying_ = false;
    checkpointer.note_copy(rc, log, copied);
    return SQLITE_OK;
}

void WalCheckpointer::run() {
    SqliteConnection own;
    const int opened = open_reading(file_, own);
    std::unique_lock lock(mutex_);
    if (opened != SQLITE_OK) {
        failure_ = std::string("the copying connection cannot read the database: ") + sqlite3_errstr(opened);
        copy_here_ = true;  // the server's connection copies again
        return;
    }
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        if (stopping_) return;
        wanted_ = false;
        if (server_copying_) continue;
        thread_copying_ = true;
        // Passive: copies what no reader still needs, never waiting for the writer. Commits made
        // meanwhile are copied by the next round, until the copy takes the whole log (so that
        // it can start again) or makes no progress.
        for (int round = 0, before = -1; round < rounds_per_wish; ++round) {
            lock.unlock();
            int log = 0, copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(own.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
            lock.lock();
            note_copy(rc, log, copied);
            // From max_pages on the server's thread copies: this one stands aside.
            if (rc != SQLITE_OK || stopping_ || server_copying_ || log <= 0 || copied >= log || copied == before ||
                log >= max_pages)
                break;
            before = copied;
        }
        thread_copying_ = false;
        copy_done_.notify_all();
    }
}

}  // namespace engine
