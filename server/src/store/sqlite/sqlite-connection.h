// RAII owners for a SQLite connection and its prepared statements, and a transaction guard.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vespane::server {

class SqliteConnection {
public:
    /// Opens (creating) the database file, in WAL mode with foreign keys on; throws StoreFailure.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    /// Runs SQL without parameters (schema, pragmas, transaction control); throws on failure.
    void exec(const char* sql);
    int64_t changes() const { return sqlite3_changes64(m_db); }

private:
    sqlite3* m_db = nullptr;
};

/// One prepared statement; values are only ever bound, never spliced into the SQL.
class Statement {
public:
    Statement(SqliteConnection& connection, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const std::string& value) {
        return bind(index, std::string_view(value));
    }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::optional<std::string>& value);
    Statement& bind_null(int index);

    /// Advances to the next row; false when done. Throws StoreFailure on errors.
    bool step();
    /// Runs a statement that returns no rows.
    void run();
    /// Runs and reports whether it failed because of a UNIQUE constraint (other errors throw).
    bool run_unless_unique_conflict();

    int64_t column_int(int index) const;
    std::string column_text(int index) const;
    std::optional<std::string> column_optional_text(int index) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
    SqliteConnection& m_connection;
};

/// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit() was called.
class Transaction {
public:
    explicit Transaction(SqliteConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    SqliteConnection& m_connection;
    bool m_done = false;
};

}  // namespace vespane::server
