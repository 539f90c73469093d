#pragma once
// Copies the database's write-ahead log back into its main file on a thread of its own, through
// a connection of its own, so that commits on the server's thread rarely wait for that copy and
// the file syncs it ends with. SQLite keeps the two connections consistent: a read sees every
// commit whether or not it was copied yet. Once a copy has taken the whole log, the next commit
// starts the log again from its beginning, so the log stays short while the main file grows.
// Should the thread fall behind (or be unable to run), the server's thread copies itself once
// the log reaches max_pages, after the thread's copy under way has ended. When the connection closes it copies what is
// left, as before.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class WalCheckpointer {
public:
    // Log pages after which the thread copies (SQLite's own mark for its copies).
    static constexpr int pages_per_copy = 1000;
    // Log pages after which the server's thread copies in the commit itself.
    static constexpr int max_pages = 4 * pages_per_copy;
    // Copies the thread makes in a row while commits keep adding to the log.
    static constexpr int rounds_per_wish = 8;
    // Copies in a row that found pages to copy but copied none before that is reported.
    static constexpr int idle_copies_reported = 3;

    // Takes over the copying from `db` (a connection to `file` in WAL mode).
    WalCheckpointer(sqlite3* db, std::string file);
    // Waits for a copy under way; the log left is copied when `db` closes.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // What went wrong with the copies since the last call: the SQLite error of a copy that
    // failed, or copies that took nothing of a waiting log. A busy database is neither.
    std::optional<std::string> take_failure();
    // Copies that took the whole log so far (for tests).
    int complete_copies();

private:
    static int on_commit(void* self, sqlite3* db, const char* schema, int pages);
    void run();
    // Notes a copy's outcome; the mutex is held.
    void note_copy(int rc, int log_pages, int copied_pages);

    sqlite3* db_;
    std::string file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable copy_done_;  // the thread's copy ended
    bool wanted_ = false, stopping_ = false;
    bool thread_copying_ = false, server_copying_ = false;
    bool copy_here_ = false;  // no thread or no connection of its own: copies run in the commit
    int idle_copies_ = 0;
    int copied_before_ = 0;  // pages of the log copied by the copy before
    int complete_copies_ = 0;
    std::optional<std::string> failure_;
    std::thread thread_;  // started by the first copy wanted
};

}  // namespace engine
