/*
 * Ends SQLite handles and readies prepared statements for reuse.
 */
#include "engine/storage/sqlite_statement.hpp"

#include <sqlite3.h>

namespace engine {

// The v2 form defers the closing while statements are unfinalized.
void SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

StatementUse::~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

}  // namespace engine
