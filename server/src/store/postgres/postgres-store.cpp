// PostgreSQL implementation of the Store. Each public method is one statement or one
// transaction; rows other processes write are seen at once, as nothing is kept in memory.
#include "store/postgres/postgres-store.h"

#include "store/postgres/pg-migrations.h"

namespace vespane::server {

namespace {
// These words are stored in mail_tokens.kind. create_account and reset_password spell 'verify' and
// 'reset' out in their SQL, so a change here must be made there too.
const char* kind_name(MailTokenKind kind) {
    return kind == MailTokenKind::Verification ? "verify" : "reset";
}
}  // namespace

// Opens one connection at once and migrates on it, so an unreachable database or a schema that is
// too new makes construction throw. The other connections are only counted in m_unopened and
// opened on demand: 8 gives one idle and 7 unopened, while 0 or less still gives one idle.
PostgresStore::PostgresStore(std::string url, int connections)
    : m_url(std::move(url)), m_unopened(connections < 1 ? 0 : connections - 1) {
    auto first = std::make_unique<PgConnection>(m_url);
    migrate(*first);
    m_idle.push_back(std::move(first));
}

// Takes a connection out of the pool, waiting without a time limit until one is idle or may be
// opened. Idle, unopened and leased connections together add up to the pool size, so each path
// that takes one must give back either the connection or its slot.
PostgresStore::Lease::Lease(PostgresStore& store) : m_store(store) {
    std::unique_lock lock(store.m_mutex);
    store.m_returned.wait(lock, [&] { return !store.m_idle.empty() || store.m_unopened > 0; });
    if (!store.m_idle.empty()) {
        m_connection = std::move(store.m_idle.back());
        store.m_idle.pop_back();
        m_reused = true;
        return;
    }
    // The slot is claimed under the lock and the connection opened after releasing it, so a slow
    // connect does not hold up other threads that lease or return.
    --store.m_unopened;
    lock.unlock();
    try {
        m_connection = std::make_unique<PgConnection>(store.m_url);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the slot is
        // handed back here and a waiting thread is woken to try it.
        lock.lock();
        ++store.m_unopened;
        store.m_returned.notify_one();
        throw;
    }
}

PostgresStore::Lease::~Lease() {
    {
        std::lock_guard lock(m_store.m_mutex);
        // A broken connection goes back as a slot to open anew, not as an idle connection. It is
        // closed when the member is destroyed, after the lock is released.
        if (m_connection->broken())
            ++m_store.m_unopened;
        else
            m_store.m_idle.push_back(std::move(m_connection));
    }
    m_store.m_returned.notify_one();
}

// After the database restarts, every idle connection is dead but looks alive until its next
// command. When that first command finds the connection gone, nothing of the call can have
// happened, so it runs once more on a new connection instead of failing a request; the other
// idle connections date from before the restart too and are closed.
template <typename Work>
auto PostgresStore::with_connection(Work&& work) {
    // Makes at most two attempts, so `work` may run twice and must not depend on changes its first
    // run made to captured variables.
    for (int attempt = 0;; ++attempt) {
        Lease lease(*this);
        uint64_t before = (*lease).completed();
        try {
            return work(*lease);
        } catch (const StoreUnavailable&) {
            // A connection opened for this very lease gets no second attempt, since its loss is
            // not a leftover from idle time. Any completed command rules a retry out as well: with
            // 40 completed before, a failing BEGIN leaves 40 and allows it, while a BEGIN that
            // worked makes 41 and the error goes to the caller.
            bool died_while_idle =
                lease.reused() && (*lease).broken() && (*lease).completed() == before;
            if (attempt > 0 || !died_while_idle) throw;
        }
        drop_idle();
    }
}

// Turns the idle connections into unopened slots. They are swapped into a local vector so that
// closing them happens when it goes out of scope, outside the lock.
void PostgresStore::drop_idle() {
    std::vector<std::unique_ptr<PgConnection>> closing;
    {
        std::lock_guard lock(m_mutex);
        m_unopened += static_cast<int>(m_idle.size());
        closing.swap(m_idle);
    }
    m_returned.notify_all();
}

// Goes through with_connection like the other calls, so a connection that died while idle is
// replaced before the database is reported as unavailable. It also waits its turn when the pool is
// fully leased.
void PostgresStore::check() {
    with_connection([](PgConnection& db) { db.run("SELECT 1"); });
}

// Account, verification token and first session are stored together or not at all.
std::optional<int64_t> PostgresStore::create_account(const NewAccount& a,
                                                     const TokenGrant& verification,
                                                     const TokenGrant& session) {
    return with_connection([&](PgConnection& db) -> std::optional<int64_t> {
        PgTransaction tx(db);
        auto inserted = db.run(
            "INSERT INTO accounts (email, email_key, first_name, password_hash, "
            "encryption_salt, created_at) VALUES ($1, $2, $3, $4, $5, $6) "
            "ON CONFLICT (email_key) DO NOTHING RETURNING id",
            {a.email, a.email_key, a.first_name, a.password_hash, a.encryption_salt, a.created_at});
        // A taken email_key yields no row instead of an error, also when two sign-ups race.
        // Returning without commit rolls the transaction back.
        if (inserted.count() == 0) return std::nullopt;
        int64_t id = inserted.integer(0, 0);
        db.run(
            "INSERT INTO mail_tokens (token_hash, kind, account_id, expires_at) "
            "VALUES ($1, 'verify', $2, $3)",
            {verification.token_hash, id, verification.expires_at});
        db.run("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, $3)",
               {session.token_hash, id, session.expires_at});
        tx.commit();
        return id;
    });
}

// Reads columns by position, so `sql` must select id, email, first_name, password_hash,
// encryption_salt and email_verified in that order. Both callers match on a unique column, so row
// 0 is the only one.
std::optional<Account> PostgresStore::read_account(const char* sql, const PgValue& key) {
    return with_connection([&](PgConnection& db) -> std::optional<Account> {
        auto rows = db.run(sql, {key});
        if (rows.count() == 0) return std::nullopt;
        return Account{rows.integer(0, 0), rows.text(0, 1), rows.text(0, 2),
                       rows.text(0, 3),    rows.text(0, 4), rows.boolean(0, 5)};
    });
}

std::optional<Account> PostgresStore::account_by_email_key(const std::string& email_key) {
    return read_account(
        "SELECT id, email, first_name, password_hash, encryption_salt, email_verified "
        "FROM accounts WHERE email_key = $1",
        email_key);
}

std::optional<Account> PostgresStore::account_by_id(int64_t id) {
    return read_account(
        "SELECT id, email, first_name, password_hash, encryption_salt, email_verified "
        "FROM accounts WHERE id = $1",
        id);
}

void PostgresStore::set_first_name(int64_t account_id, const std::string& first_name) {
    with_connection([&](PgConnection& db) {
        db.run("UPDATE accounts SET first_name = $1 WHERE id = $2", {first_name, account_id});
    });
}

// Feedback outlives the account: its account_id has no foreign key, so it is set to NULL here,
// which no cascade would do.
void PostgresStore::delete_account(int64_t account_id) {
    with_connection([&](PgConnection& db) {
        PgTransaction tx(db);
        // The foreign keys cascade as well; the explicit deletes keep this independent of that.
        for (const char* sql : {"DELETE FROM sessions WHERE account_id = $1",
                                "DELETE FROM mail_tokens WHERE account_id = $1",
                                "DELETE FROM sync_copies WHERE account_id = $1",
                                "DELETE FROM share_links WHERE account_id = $1",
                                "UPDATE feedback SET account_id = NULL WHERE account_id = $1",
                                "DELETE FROM accounts WHERE id = $1"}) {
            db.run(sql, {account_id});
        }
        tx.commit();
    });
}

void PostgresStore::add_session(int64_t account_id, const TokenGrant& session) {
    with_connection([&](PgConnection& db) {
        db.run("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, $3)",
               {session.token_hash, account_id, session.expires_at});
    });
}

// A session ends at the very second of expires_at: with 1000 stored, it is found at 999 and no
// longer at 1000. Expired rows are skipped, not deleted.
std::optional<int64_t> PostgresStore::session_account(const std::string& token_hash, int64_t now) {
    return with_connection([&](PgConnection& db) -> std::optional<int64_t> {
        auto rows =
            db.run("SELECT account_id FROM sessions WHERE token_hash = $1 AND expires_at > $2",
                   {token_hash, now});
        if (rows.count() == 0) return std::nullopt;
        return rows.integer(0, 0);
    });
}

// Moves the end only of a session that is still live and ends before `ends_before`. With now 1000,
// ends_before 1500 and expires_at 1900, a session ending at 1400 moves to 1900, while one ending
// at 1600 or already over at 1000 stays as it is and gives false.
bool PostgresStore::extend_session(const std::string& token_hash, int64_t now, int64_t ends_before,
                                   int64_t expires_at) {
    return with_connection([&](PgConnection& db) {
        // RETURNING is there for the count, as PgRows counts returned rows and not updated ones.
        return db.run(
                     "UPDATE sessions SET expires_at = $1 WHERE token_hash = $2 AND "
                     "expires_at > $3 AND expires_at < $4 RETURNING account_id",
                     {expires_at, token_hash, now, ends_before})
                   .count() > 0;
    });
}

void PostgresStore::delete_session(const std::string& token_hash) {
    with_connection([&](PgConnection& db) {
        db.run("DELETE FROM sessions WHERE token_hash = $1", {token_hash});
    });
}

// Earlier tokens of this kind stop working once the new one is stored; those of the other kind
// stay. If the insert fails, the rollback keeps the old token.
void PostgresStore::replace_mail_token(int64_t account_id, MailTokenKind kind,
                                       const TokenGrant& token) {
    with_connection([&](PgConnection& db) {
        PgTransaction tx(db);
        db.run("DELETE FROM mail_tokens WHERE account_id = $1 AND kind = $2",
               {account_id, kind_name(kind)});
        db.run(
            "INSERT INTO mail_tokens (token_hash, kind, account_id, expires_at) "
            "VALUES ($1, $2, $3, $4)",
            {token.token_hash, kind_name(kind), account_id, token.expires_at});
        tx.commit();
    });
}

std::optional<int64_t> PostgresStore::take_mail_token(MailTokenKind kind,
                                                      const std::string& token_hash, int64_t now) {
    return with_connection([&](PgConnection& db) -> std::optional<int64_t> {
        // Looking up and deleting in one statement makes a token single-use: of two simultaneous
        // calls, only one gets the row back. A token of the wrong kind is not matched and stays.
        auto taken = db.run(
            "DELETE FROM mail_tokens WHERE token_hash = $1 AND kind = $2 "
            "RETURNING account_id, expires_at",
            {token_hash, kind_name(kind)});
        // An expired token is refused although its row is already gone, since the delete commits
        // by itself.
        if (taken.count() == 0 || taken.integer(0, 1) <= now) return std::nullopt;
        return taken.integer(0, 0);
    });
}

void PostgresStore::mark_email_verified(int64_t account_id) {
    with_connection([&](PgConnection& db) {
        db.run("UPDATE accounts SET email_verified = TRUE WHERE id = $1", {account_id});
    });
}

// Besides setting the password, this marks the address verified and drops the sessions, reset
// tokens and sync copy in the same transaction. The share link stays, but shared_copy then finds
// no data behind it.
void PostgresStore::reset_password(int64_t account_id, const std::string& password_hash,
                                   const TokenGrant& new_session) {
    with_connection([&](PgConnection& db) {
        PgTransaction tx(db);
        db.run("UPDATE accounts SET password_hash = $1, email_verified = TRUE WHERE id = $2",
               {password_hash, account_id});
        for (const char* sql : {"DELETE FROM sessions WHERE account_id = $1",
                                "DELETE FROM mail_tokens WHERE account_id = $1 AND kind = 'reset'",
                                "DELETE FROM sync_copies WHERE account_id = $1"}) {
            db.run(sql, {account_id});
        }
        // Must follow the deletes, which would otherwise remove the new session too.
        db.run("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, $3)",
               {new_session.token_hash, account_id, new_session.expires_at});
        tx.commit();
    });
}

bool PostgresStore::put_sync_copy(int64_t account_id, const std::string& answer,
                                  const std::string& updated_at,
                                  const std::optional<std::string>& share_data) {
    // The account row is locked against deletion while the copy goes in; one deleted meanwhile
    // is not found, and nothing is stored.
    return with_connection([&](PgConnection& db) {
        // A call without share_data keeps the stored share and its time. With share S from t1
        // stored, a call at t2 without one replaces answer and updated_at but leaves S and t1; a
        // call with T sets T and t2. Clearing a share is the task of revoke_share_link.
        auto rows = db.run(
            "INSERT INTO sync_copies (account_id, answer, updated_at, share_data, "
            "share_updated_at) SELECT $1, $2, $3, $4::text, CASE WHEN $4::text IS NULL "
            "THEN NULL ELSE $3 END WHERE EXISTS (SELECT 1 FROM accounts WHERE id = $1 "
            "FOR KEY SHARE) ON CONFLICT (account_id) DO UPDATE SET "
            "answer = excluded.answer, updated_at = excluded.updated_at, "
            "share_data = COALESCE(excluded.share_data, sync_copies.share_data), "
            "share_updated_at = COALESCE(excluded.share_updated_at, "
            "sync_copies.share_updated_at) RETURNING account_id",
            {account_id, answer, updated_at, share_data});
        return rows.count() > 0;
    });
}

std::optional<std::string> PostgresStore::sync_copy(int64_t account_id) {
    return with_connection([&](PgConnection& db) -> std::optional<std::string> {
        auto rows = db.run("SELECT answer FROM sync_copies WHERE account_id = $1", {account_id});
        if (rows.count() == 0) return std::nullopt;
        return rows.text(0, 0);
    });
}

// An account has one link, so a new token replaces the old one, which shared_copy then no longer
// finds. A token already held by another account breaks the UNIQUE rule on token and throws
// StoreFailure.
void PostgresStore::put_share_link(int64_t account_id, const ShareLink& link) {
    with_connection([&](PgConnection& db) {
        db.run(
            "INSERT INTO share_links (account_id, token, expires_at) VALUES ($1, $2, $3) "
            "ON CONFLICT (account_id) DO UPDATE SET token = excluded.token, "
            "expires_at = excluded.expires_at",
            {account_id, link.token, link.expires_at});
    });
}

// Returns an expired link too; the caller has to compare expires_at itself.
std::optional<ShareLink> PostgresStore::share_link(int64_t account_id) {
    return with_connection([&](PgConnection& db) -> std::optional<ShareLink> {
        auto rows =
            db.run("SELECT token, expires_at FROM share_links WHERE account_id = $1", {account_id});
        if (rows.count() == 0) return std::nullopt;
        return ShareLink{rows.text(0, 0), rows.integer(0, 1)};
    });
}

// Link and shared data go in one transaction, while the account's own answer in sync_copies is
// kept.
void PostgresStore::revoke_share_link(int64_t account_id) {
    with_connection([&](PgConnection& db) {
        PgTransaction tx(db);
        db.run("DELETE FROM share_links WHERE account_id = $1", {account_id});
        db.run(
            "UPDATE sync_copies SET share_data = NULL, share_updated_at = NULL "
            "WHERE account_id = $1",
            {account_id});
        tx.commit();
    });
}

// An unknown token gives nullopt. The LEFT JOIN still returns a row for a link without a sync
// copy, with both share fields empty. Expiry is not checked here but passed on in the result.
std::optional<SharedCopy> PostgresStore::shared_copy(const std::string& token) {
    return with_connection([&](PgConnection& db) -> std::optional<SharedCopy> {
        auto rows = db.run(
            "SELECT l.expires_at, c.share_data, c.share_updated_at FROM share_links l "
            "LEFT JOIN sync_copies c ON c.account_id = l.account_id WHERE l.token = $1",
            {token});
        if (rows.count() == 0) return std::nullopt;
        return SharedCopy{rows.integer(0, 0), rows.optional_text(0, 1), rows.optional_text(0, 2)};
    });
}

void PostgresStore::add_feedback(const FeedbackEntry& e) {
    with_connection([&](PgConnection& db) {
        // PgValue takes no optional integer, so the id is turned into text, the form in which all
        // values are sent. Without an account the optional stays empty and is stored as NULL.
        std::optional<std::string> account;
        if (e.account_id) account = std::to_string(*e.account_id);
        db.run(
            "INSERT INTO feedback (message, name, email, account_id, created_at) "
            "VALUES ($1, $2, $3, $4, $5)",
            {e.message, e.name, e.email, account, e.created_at});
    });
}

}  // namespace vespane::server
