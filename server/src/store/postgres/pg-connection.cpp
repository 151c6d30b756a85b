// libpq calls, and the sorting of their failures into "unavailable" and "failed".
#include "store/postgres/pg-connection.h"

#include <cstring>

#include "store/store.h"

namespace vespane::server {

namespace {
// Connection exceptions (08), operator intervention such as a shutting-down or starting server
// (57P), and a server out of connections or memory (53): the same call may work again later.
bool is_unavailable(const char* sqlstate) {
    if (!sqlstate) return false;
    return std::strncmp(sqlstate, "08", 2) == 0 || std::strncmp(sqlstate, "57P", 3) == 0 ||
           std::strncmp(sqlstate, "53", 2) == 0;
}

std::string first_line(const char* text) {
    std::string line = text ? text : "";
    return line.substr(0, line.find('\n'));
}
}  // namespace

std::string PgRows::text(int row, int column) const {
    return std::string(PQgetvalue(m_result, row, column),
                       static_cast<size_t>(PQgetlength(m_result, row, column)));
}

std::optional<std::string> PgRows::optional_text(int row, int column) const {
    if (PQgetisnull(m_result, row, column)) return std::nullopt;
    return text(row, column);
}

int64_t PgRows::integer(int row, int column) const {
    return std::stoll(PQgetvalue(m_result, row, column));
}

bool PgRows::boolean(int row, int column) const {
    return PQgetvalue(m_result, row, column)[0] == 't';
}

PgConnection::PgConnection(const std::string& url) : m_conn(PQconnectdb(url.c_str())) {
    if (!m_conn) throw StoreUnavailable("out of memory while connecting to PostgreSQL");
    if (PQstatus(m_conn) != CONNECTION_OK) {
        std::string message = first_line(PQerrorMessage(m_conn));
        PQfinish(m_conn);
        m_conn = nullptr;
        throw StoreUnavailable("cannot connect to PostgreSQL: " + message);
    }
    // Notices ("relation already exists, skipping") are not failures; keep them out of the log.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    if (PQsetClientEncoding(m_conn, "UTF8") != 0) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw StoreFailure("PostgreSQL does not accept the UTF8 client encoding");
    }
}

PgConnection::~PgConnection() {
    if (m_conn) PQfinish(m_conn);
}

// Keeps only the primary message and the SQLSTATE of a failure: the detail lines can quote the
// values of a row (an e-mail address), which have no place in the log.
PGresult* PgConnection::checked(PGresult* result, const char* what) {
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        ++m_completed;
        return result;
    }
    const char* sqlstate = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string message = std::string(what) + ": " +
                          (primary ? std::string(primary) : first_line(PQerrorMessage(m_conn))) +
                          (sqlstate ? " (" + std::string(sqlstate) + ")" : "");
    bool unavailable = broken() || is_unavailable(sqlstate);
    PQclear(result);
    if (unavailable) throw StoreUnavailable("PostgreSQL is unavailable: " + message);
    throw StoreFailure("PostgreSQL " + message);
}

void PgConnection::exec(const char* sql) { PQclear(checked(PQexec(m_conn, sql), "command")); }

const std::string& PgConnection::prepared_name(const char* sql, int params) {
    auto found = m_prepared.find(sql);
    if (found != m_prepared.end()) return found->second;
    std::string name = "s" + std::to_string(m_prepared.size() + 1);
    PQclear(checked(PQprepare(m_conn, name.c_str(), sql, params, nullptr), "prepare"));
    return m_prepared.emplace(sql, std::move(name)).first->second;
}

PgRows PgConnection::run(const char* sql, const std::vector<PgValue>& params) {
    const std::string& name = prepared_name(sql, static_cast<int>(params.size()));
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const PgValue& param : params) {
        // libpq sends text values up to their first NUL, which would cut a value short.
        if (param.text && param.text->find('\0') != std::string::npos)
            throw StoreFailure("PostgreSQL cannot store a text that holds a NUL character");
        values.push_back(param.text ? param.text->c_str() : nullptr);
    }
    return PgRows(checked(PQexecPrepared(m_conn, name.c_str(), static_cast<int>(params.size()),
                                         values.data(), nullptr, nullptr, 0),
                          "query"));
}

PgTransaction::PgTransaction(PgConnection& connection) : m_connection(connection) {
    m_connection.exec("BEGIN");
}

PgTransaction::~PgTransaction() {
    if (m_done || m_connection.broken()) return;
    try {
        m_connection.exec("ROLLBACK");
    } catch (const StoreFailure&) {
        // The connection is dropped by the pool when it broke; nothing else to undo.
    }
}

void PgTransaction::commit() {
    m_connection.exec("COMMIT");
    m_done = true;
}

}  // namespace vespane::server
