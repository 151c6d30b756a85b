// One libpq connection with the statements it has prepared, and the rows a query returns.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vespane::server {

/// A value bound to a parameter ($1, $2, ...), sent as text; an empty optional is NULL.
struct PgValue {
    PgValue(int64_t value) : text(std::to_string(value)) {}
    PgValue(std::string value) : text(std::move(value)) {}
    PgValue(const char* value) : text(value) {}
    PgValue(std::optional<std::string> value) : text(std::move(value)) {}
    std::optional<std::string> text;
};

/// The rows of one query; owns the libpq result.
class PgRows {
public:
    explicit PgRows(PGresult* result) : m_result(result) {}
    ~PgRows() { PQclear(m_result); }
    PgRows(const PgRows&) = delete;
    PgRows& operator=(const PgRows&) = delete;

    int count() const { return PQntuples(m_result); }
    std::string text(int row, int column) const;
    std::optional<std::string> optional_text(int row, int column) const;
    int64_t integer(int row, int column) const;
    bool boolean(int row, int column) const;

private:
    PGresult* m_result;
};

class PgConnection {
public:
    /// Connects to the database the libpq URL names; throws StoreUnavailable when it cannot.
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    /// Runs SQL of our own without parameters (schema steps, transaction control).
    void exec(const char* sql);
    /// Runs `sql` as a statement prepared once per connection; values are only ever bound.
    /// Throws StoreUnavailable when the connection or the database is lost, else StoreFailure.
    PgRows run(const char* sql, const std::vector<PgValue>& params = {});

    bool broken() const { return PQstatus(m_conn) != CONNECTION_OK; }
    /// Commands that have succeeded on this connection so far.
    uint64_t completed() const { return m_completed; }

private:
    PGresult* checked(PGresult* result, const char* what);
    const std::string& prepared_name(const char* sql, int params);

    PGconn* m_conn = nullptr;
    std::unordered_map<std::string, std::string> m_prepared;  // SQL text -> statement name
    uint64_t m_completed = 0;
};

/// BEGIN on construction; ROLLBACK on destruction unless commit() was called.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void commit();

private:
    PgConnection& m_connection;
    bool m_done = false;
};

}  // namespace vespane::server
