#include "engine/storage/wal_checkpointer.hpp"

#include <sqlite3.h>

#include <system_error>
#include <utility>

#include "engine/storage/sqlite_statement.hpp"

namespace engine {

WalCheckpointer::WalCheckpointer(sqlite3* db, std::string file) : db_(db), file_(std::move(file)) {
    sqlite3_wal_hook(db_, &WalCheckpointer::on_commit, this);  // replaces the automatic copies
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

std::optional<int> WalCheckpointer::take_failure() {
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, std::nullopt);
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
        here = checkpointer.copy_here_;
        checkpointer.wanted_ = !here;
    }
    if (here) {  // as SQLite itself would: in this commit
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    checkpointer.wake_.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteConnection own(raw);
    std::unique_lock lock(mutex_);
    if (opened != SQLITE_OK) {
        failure_ = opened;
        copy_here_ = true;  // the server's connection copies again
        return;
    }
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        if (stopping_) return;
        wanted_ = false;
        lock.unlock();
        // Passive: copies what no reader still needs, never waiting for the writer.
        const int rc = sqlite3_wal_checkpoint_v2(own.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) failure_ = rc;
    }
}

} // namespace engine
