// Schema steps of the SQLite store.
#include "store/sqlite/migrations.h"

#include <string>

#include "store/store.h"

namespace vespane::server {

namespace {
// Append new steps; never edit a step that has shipped.
const char* const kSteps[] = {
    R"sql(
    CREATE TABLE accounts (
        id INTEGER PRIMARY KEY,
        email TEXT NOT NULL,
        email_key TEXT NOT NULL UNIQUE,
        first_name TEXT NOT NULL,
        password_hash TEXT NOT NULL,
        encryption_salt TEXT NOT NULL,
        email_verified INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE sessions (
        token_hash TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        expires_at INTEGER NOT NULL
    );
    CREATE INDEX sessions_by_account ON sessions(account_id);
    CREATE TABLE mail_tokens (
        token_hash TEXT PRIMARY KEY,
        kind TEXT NOT NULL,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        expires_at INTEGER NOT NULL
    );
    CREATE INDEX mail_tokens_by_account ON mail_tokens(account_id, kind);
    CREATE TABLE sync_copies (
        account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
        answer TEXT NOT NULL,
        updated_at TEXT NOT NULL,
        share_data TEXT,
        share_updated_at TEXT
    );
    CREATE TABLE share_links (
        account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
        token TEXT NOT NULL UNIQUE,
        expires_at INTEGER NOT NULL
    );
    CREATE TABLE feedback (
        id INTEGER PRIMARY KEY,
        message TEXT NOT NULL,
        name TEXT NOT NULL,
        email TEXT NOT NULL,
        account_id INTEGER,
        created_at INTEGER NOT NULL
    );
    )sql",
};

// The version is the highest number recorded in schema_version, which gains one row per applied
// step. The table is created here if absent, so a new file can be queried too.
int current_version(SqliteConnection& connection) {
    connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // MAX over an empty table gives one row holding NULL, which COALESCE turns into 0. The single
    // step() therefore has a row to read even in a new database.
    Statement read(connection, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    read.step();
    return static_cast<int>(read.column_int(0));
}
}  // namespace

int latest_schema_version() { return static_cast<int>(std::size(kSteps)); }

// Version n means that kSteps[0] to kSteps[n - 1] have been applied. With one step in the list, a
// new file starts at 0, runs kSteps[0] and records 1; the next start reads 1 and skips the loop.
void migrate(SqliteConnection& connection) {
    int version = current_version(connection);
    if (version > latest_schema_version())
        throw StoreFailure("the database has schema version " + std::to_string(version) +
                           ", newer than this program knows (" +
                           std::to_string(latest_schema_version()) + ")");
    for (int step = version; step < latest_schema_version(); ++step) {
        // SQLite rolls back schema changes like any others, so a failing step leaves neither half
        // its tables nor its version row. Earlier steps stay committed, and the next start resumes
        // at the failed one.
        Transaction tx(connection);
        connection.exec(kSteps[step]);
        Statement record(connection, "INSERT INTO schema_version (version) VALUES (?)");
        // The index counts from 0 and versions from 1, so finishing kSteps[0] records version 1.
        record.bind(1, int64_t{step + 1}).run();
        tx.commit();
    }
}

}  // namespace vespane::server
