// Schema steps of the PostgreSQL store. Step n here creates what step n of the SQLite store
// creates, in PostgreSQL's types.
#include "store/postgres/pg-migrations.h"

#include <iterator>
#include <string>

#include "store/sqlite/migrations.h"
#include "store/store.h"

namespace vespane::server {

namespace {
// Append new steps; never edit a step that has shipped.
const char* const kSteps[] = {
    R"sql(
    CREATE TABLE accounts (
        id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
        email TEXT NOT NULL,
        email_key TEXT NOT NULL UNIQUE,
        first_name TEXT NOT NULL,
        password_hash TEXT NOT NULL,
        encryption_salt TEXT NOT NULL,
        email_verified BOOLEAN NOT NULL DEFAULT FALSE,
        created_at BIGINT NOT NULL
    );
    CREATE TABLE sessions (
        token_hash TEXT PRIMARY KEY,
        account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        expires_at BIGINT NOT NULL
    );
    CREATE INDEX sessions_by_account ON sessions(account_id);
    CREATE TABLE mail_tokens (
        token_hash TEXT PRIMARY KEY,
        kind TEXT NOT NULL,
        account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        expires_at BIGINT NOT NULL
    );
    CREATE INDEX mail_tokens_by_account ON mail_tokens(account_id, kind);
    CREATE TABLE sync_copies (
        account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
        answer TEXT NOT NULL,
        updated_at TEXT NOT NULL,
        share_data TEXT,
        share_updated_at TEXT
    );
    CREATE TABLE share_links (
        account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
        token TEXT NOT NULL UNIQUE,
        expires_at BIGINT NOT NULL
    );
    CREATE TABLE feedback (
        id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
        message TEXT NOT NULL,
        name TEXT NOT NULL,
        email TEXT NOT NULL,
        account_id BIGINT,
        created_at BIGINT NOT NULL
    );
    )sql",
};

static_assert(std::size(kSteps) > 0);

// Any fixed number: it names the lock that orders the migrations of processes starting at once.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7316249001)";
}  // namespace

// Applies one step per turn of the loop and reads the version afresh each time, as another process
// may have moved it on between two transactions. On an empty database the first turn reads 0, runs
// kSteps[0] and records 1; the second reads 1, finds it equal to latest and returns.
void migrate(PgConnection& connection) {
    const int latest = static_cast<int>(std::size(kSteps));
    // Both stores must count the same steps, so a step added to only one of them stops the program
    // here, before the database is touched.
    if (latest != latest_schema_version())
        throw StoreFailure("the PostgreSQL and SQLite schema steps disagree");
    for (;;) {
        PgTransaction tx(connection);
        // Taken before the table is created and the version read, so that a process that waited
        // here sees what the previous holder committed. PostgreSQL releases this lock when the
        // transaction ends, by commit or rollback.
        connection.exec(kMigrationLock);
        connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // MAX over an empty table is NULL, which COALESCE turns into 0, the version of a database
        // without steps.
        int version = static_cast<int>(
            connection.run("SELECT COALESCE(MAX(version), 0) FROM schema_version").integer(0, 0));
        if (version > latest)
            throw StoreFailure("the database has schema version " + std::to_string(version) +
                               ", newer than this program knows (" + std::to_string(latest) + ")");
        if (version == latest) return tx.commit();
        // The version doubles as the index of the next step. A step holds several statements,
        // which exec accepts and a prepared statement would not.
        connection.exec(kSteps[version]);
        connection.run("INSERT INTO schema_version (version) VALUES ($1)", {int64_t{version + 1}});
        tx.commit();
    }
}

}  // namespace vespane::server
