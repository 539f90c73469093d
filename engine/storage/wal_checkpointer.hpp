#pragma once
// Copies the database's write-ahead log back into its main file on a thread of its own, through
// a connection of its own, so that no commit on the server's thread waits for that copy and the
// file syncs it ends with. SQLite keeps the two connections consistent: a read sees every
// commit whether or not it was copied yet. The server's connection then makes no copies of its
// own while running (unless the thread or its connection cannot start); when it closes it
// copies what is left, as before.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class WalCheckpointer {
public:
    // Log pages after which a copy starts (SQLite's own default).
    static constexpr int pages_per_copy = 1000;

    // Takes over the copying from `db` (a connection to `file` in WAL mode).
    WalCheckpointer(sqlite3* db, std::string file);
    // Waits for a copy under way; the log left is copied when `db` closes.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // The SQLite error of a copy that failed since the last call (a busy database is not one).
    std::optional<int> take_failure();

private:
    static int on_commit(void* self, sqlite3* db, const char* schema, int pages);
    void run();

    sqlite3* db_;
    std::string file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false, stopping_ = false;
    bool copy_here_ = false;  // no thread or no connection of its own: copies run in the commit
    std::optional<int> failure_;
    std::thread thread_;  // started by the first copy wanted
};

} // namespace engine
