// SQLite connection, statement and transaction owners.
#include "store/sqlite/sqlite-connection.h"

#include "store/store.h"

namespace vespane::server {

namespace {
// Wraps the SQLite C API so that handles are released by destructors and error codes become
// StoreFailure. A Statement is prepared on a connection, bound, stepped and read, and must be gone
// before its connection closes. Parameters are numbered from 1 but result columns from 0. The
// error text belongs to the connection, so it is read right after the failing call.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw StoreFailure(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking of the connection, so callers must let only one
    // thread use it at a time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // The message lives in the handle, so it is copied before the close. A failed open can
        // still leave a handle that needs closing.
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StoreFailure("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, and the schema's ON DELETE CASCADE clauses depend
    // on it.
    exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() { sqlite3_close(m_db); }

void SqliteConnection::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreFailure(std::string("database error: ") + text);
    }
}

Statement::Statement(SqliteConnection& connection, const char* sql) : m_connection(connection) {
    if (sqlite3_prepare_v2(connection.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail(connection.handle(), "cannot prepare statement");
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement& Statement::bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) fail(m_connection.handle(), "bind");
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's string may be a
// temporary.
Statement& Statement::bind(int index, std::string_view value) {
    if (sqlite3_bind_text64(m_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        fail(m_connection.handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
    return value ? bind(index, std::string_view(*value)) : bind_null(index);
}

Statement& Statement::bind_null(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) fail(m_connection.handle(), "bind");
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(m_connection.handle(), "database error");
}

void Statement::run() {
    while (step()) {
    }
}

// Only the extended code tells a UNIQUE conflict from other constraint failures, such as a NOT
// NULL one, which still throw.
bool Statement::run_unless_unique_conflict() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    if (sqlite3_extended_errcode(m_connection.handle()) == SQLITE_CONSTRAINT_UNIQUE) return false;
    fail(m_connection.handle(), "database error");
}

int64_t Statement::column_int(int index) const { return sqlite3_column_int64(m_stmt, index); }

std::string Statement::column_text(int index) const {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. NULL becomes an empty string here; column_optional_text keeps the two apart.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    return text ? std::string(text, sqlite3_column_bytes(m_stmt, index)) : std::string();
}

std::optional<std::string> Statement::column_optional_text(int index) const {
    if (sqlite3_column_type(m_stmt, index) == SQLITE_NULL) return std::nullopt;
    return column_text(index);
}

// IMMEDIATE takes the write lock now, so waiting for another writer happens here and not halfway
// through the work.
Transaction::Transaction(SqliteConnection& connection) : m_connection(connection) {
    m_connection.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (m_done) return;
    // A failed rollback leaves SQLite to roll back itself; nothing more can be done here.
    sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    m_connection.exec("COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still tries to roll back.
    m_done = true;
}

}  // namespace vespane::server
