// SQLite implementation of the Store. Each public method is one statement or one transaction.
#include "store/sqlite/sqlite-store.h"

#include "store/sqlite/migrations.h"

namespace vespane::server {

namespace {
// Keeps accounts, sessions, mail tokens, sync copies, share links and feedback in SQLite, using a
// fixed pool of connections. A method borrows a connection through a Lease, runs its statements on
// it and copies the results out before the lease ends. Write leases also hold a shared mutex, so
// writers take turns while readers use other connections. Where a Transaction is used it is
// declared after the lease, so an early return or exception rolls back before the connection
// returns to the pool. Expiry is judged against the caller's now, as no clock is read here.
const char* kind_name(MailTokenKind kind) {
    return kind == MailTokenKind::Verification ? "verify" : "reset";
}
}  // namespace

SqliteStore::SqliteStore(const std::string& path, int connections) {
    // A pool of 0 would leave every lease waiting forever, so at least one connection is opened.
    if (connections < 1) connections = 1;
    for (int i = 0; i < connections; ++i) {
        m_connections.push_back(std::make_unique<SqliteConnection>(path));
        // The first connection migrates the schema before the others are opened, so the steps run
        // once and later connections find the tables in place.
        if (i == 0) migrate(*m_connections.back());
        // m_connections owns the connections and m_idle only points at the free ones, so leasing
        // moves a pointer and never closes anything.
        m_idle.push_back(m_connections.back().get());
    }
}

// Blocks until a connection is free. No store method may take a second lease while it holds one:
// in a pool of one it would wait for itself forever.
SqliteStore::Lease::Lease(SqliteStore& store, Access access)
    : m_write_lock(store.m_write_mutex, std::defer_lock), m_store(store) {
    // The write lock comes before a connection is taken, so queued writers do not hold connections
    // that readers could use.
    if (access == Access::Write) m_write_lock.lock();
    std::unique_lock lock(store.m_mutex);
    // The condition is checked again after each wake-up, since another thread may have taken the
    // returned connection first.
    store.m_returned.wait(lock, [&] { return !store.m_idle.empty(); });
    m_connection = store.m_idle.back();
    store.m_idle.pop_back();
}

// The body returns the connection first; the write lock is a member, so it is released after that.
// The inner scope frees m_mutex before the notify, so the woken thread can take it at once.
SqliteStore::Lease::~Lease() {
    {
        std::lock_guard lock(m_store.m_mutex);
        m_store.m_idle.push_back(m_connection);
    }
    m_store.m_returned.notify_one();
}

void SqliteStore::check() {
    Lease db(*this, Access::Read);
    // The query reads no table; step() throws if the connection cannot run it.
    Statement(*db, "SELECT 1").step();
}

// The account, its verification token and its first session are stored together or not at all.
std::optional<int64_t> SqliteStore::create_account(const NewAccount& a,
                                                   const TokenGrant& verification,
                                                   const TokenGrant& session) {
    Lease db(*this);
    Transaction tx(*db);
    Statement insert(*db,
                     "INSERT INTO accounts (email, email_key, first_name, password_hash, "
                     "encryption_salt, created_at) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, a.email).bind(2, a.email_key).bind(3, a.first_name).bind(4, a.password_hash);
    insert.bind(5, a.encryption_salt).bind(6, a.created_at);
    // email_key is the only UNIQUE column in accounts, so a conflict means that the key is taken.
    // Returning here drops the uncommitted transaction, which rolls back.
    if (!insert.run_unless_unique_conflict()) return std::nullopt;
    // Must be read before the inserts below, which would replace it with their own row ids. The
    // value belongs to the connection, so writers on other connections cannot disturb it.
    int64_t id = sqlite3_last_insert_rowid((*db).handle());
    Statement token(*db,
                    "INSERT INTO mail_tokens (token_hash, kind, account_id, expires_at) "
                    "VALUES (?, 'verify', ?, ?)");
    token.bind(1, verification.token_hash).bind(2, id).bind(3, verification.expires_at).run();
    Statement open(*db,
                   "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)");
    open.bind(1, session.token_hash).bind(2, id).bind(3, session.expires_at).run();
    tx.commit();
    return id;
}

// Columns are read by position, so each query passed in must select id, email, first_name,
// password_hash, encryption_salt and email_verified in that order. bind_key fills in the key,
// which lets text and integer lookups share this code.
std::optional<Account> SqliteStore::read_account(const char* sql, auto&& bind_key) {
    Lease db(*this, Access::Read);
    Statement read(*db, sql);
    bind_key(read);
    if (!read.step()) return std::nullopt;
    return Account{read.column_int(0),  read.column_text(1), read.column_text(2),
                   read.column_text(3), read.column_text(4), read.column_int(5) != 0};
}

// The key is compared exactly as given; any normalising must be done by the caller. The UNIQUE
// constraint allows at most one match.
std::optional<Account> SqliteStore::account_by_email_key(const std::string& email_key) {
    return read_account(
        "SELECT id, email, first_name, password_hash, encryption_salt, email_verified "
        "FROM accounts WHERE email_key = ?",
        [&](Statement& s) { s.bind(1, email_key); });
}

std::optional<Account> SqliteStore::account_by_id(int64_t id) {
    return read_account(
        "SELECT id, email, first_name, password_hash, encryption_salt, email_verified "
        "FROM accounts WHERE id = ?",
        [&](Statement& s) { s.bind(1, id); });
}

// An unknown id matches no row and is not reported as an error.
void SqliteStore::set_first_name(int64_t account_id, const std::string& first_name) {
    Lease db(*this);
    Statement(*db, "UPDATE accounts SET first_name = ? WHERE id = ?")
        .bind(1, first_name)
        .bind(2, account_id)
        .run();
}

// Feedback outlives the account with its account_id cleared. That column is no foreign key, so no
// cascade would do this, and SQLite may give a deleted highest id to a later account. The accounts
// row goes last, after the rows that refer to it.
void SqliteStore::delete_account(int64_t account_id) {
    Lease db(*this);
    Transaction tx(*db);
    // The foreign keys cascade as well; the explicit deletes keep this independent of that.
    for (const char* sql : {"DELETE FROM sessions WHERE account_id = ?",
                            "DELETE FROM mail_tokens WHERE account_id = ?",
                            "DELETE FROM sync_copies WHERE account_id = ?",
                            "DELETE FROM share_links WHERE account_id = ?",
                            "UPDATE feedback SET account_id = NULL WHERE account_id = ?",
                            "DELETE FROM accounts WHERE id = ?"}) {
        Statement(*db, sql).bind(1, account_id).run();
    }
    tx.commit();
}

// With foreign keys on, an unknown account_id makes the insert throw, as does a token_hash already
// in the table.
void SqliteStore::add_session(int64_t account_id, const TokenGrant& session) {
    Lease db(*this);
    Statement(*db, "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)")
        .bind(1, session.token_hash)
        .bind(2, account_id)
        .bind(3, session.expires_at)
        .run();
}

std::optional<int64_t> SqliteStore::session_account(const std::string& token_hash, int64_t now) {
    Lease db(*this, Access::Read);
    // A session ends at the very second of expires_at: with 1000 stored, it is found at now = 999
    // but not at 1000. Expired rows are ignored here, not deleted.
    Statement read(*db, "SELECT account_id FROM sessions WHERE token_hash = ? AND expires_at > ?");
    read.bind(1, token_hash).bind(2, now);
    if (!read.step()) return std::nullopt;
    return read.column_int(0);
}

bool SqliteStore::extend_session(const std::string& token_hash, int64_t now, int64_t ends_before,
                                 int64_t expires_at) {
    Lease db(*this);
    // Only a live session that ends before ends_before is moved. With now = 1000 and ends_before =
    // 1500, one ending at 1400 is extended, while those ending at 1000 or 1500 are left alone and
    // give false.
    Statement extend(*db,
                     "UPDATE sessions SET expires_at = ? WHERE token_hash = ? AND expires_at > ? "
                     "AND expires_at < ?");
    extend.bind(1, expires_at).bind(2, token_hash).bind(3, now).bind(4, ends_before).run();
    // The count is that of the connection's last change, so it is read while the lease still keeps
    // other threads off.
    return sqlite3_changes((*db).handle()) > 0;
}

void SqliteStore::delete_session(const std::string& token_hash) {
    Lease db(*this);
    Statement(*db, "DELETE FROM sessions WHERE token_hash = ?").bind(1, token_hash).run();
}

// Deleting and inserting in one transaction leaves the account with one token of this kind. The
// index on account_id and kind is not unique, so this rule rests on the delete; tokens of the
// other kind are untouched.
void SqliteStore::replace_mail_token(int64_t account_id, MailTokenKind kind,
                                     const TokenGrant& token) {
    Lease db(*this);
    Transaction tx(*db);
    Statement(*db, "DELETE FROM mail_tokens WHERE account_id = ? AND kind = ?")
        .bind(1, account_id)
        .bind(2, kind_name(kind))
        .run();
    Statement(
        *db,
        "INSERT INTO mail_tokens (token_hash, kind, account_id, expires_at) VALUES (?, ?, ?, ?)")
        .bind(1, token.token_hash)
        .bind(2, kind_name(kind))
        .bind(3, account_id)
        .bind(4, token.expires_at)
        .run();
    tx.commit();
}

std::optional<int64_t> SqliteStore::take_mail_token(MailTokenKind kind,
                                                    const std::string& token_hash, int64_t now) {
    Lease db(*this);
    // Finding and deleting in one statement means a token can be taken only once, even by two
    // simultaneous calls. A token of the other kind does not match and stays.
    Statement take(*db,
                   "DELETE FROM mail_tokens WHERE token_hash = ? AND kind = ? "
                   "RETURNING account_id, expires_at");
    take.bind(1, token_hash).bind(2, kind_name(kind));
    if (!take.step()) return std::nullopt;
    int64_t account_id = take.column_int(0);
    int64_t expires_at = take.column_int(1);
    // Columns are valid only until the next step, so both were copied first. This runs the
    // statement to its end.
    take.run();
    // Checked after the delete, so an expired token is used up too: with expires_at = 1000 and now
    // = 1000 the row is gone and the caller gets nullopt.
    if (expires_at <= now) return std::nullopt;
    return account_id;
}

void SqliteStore::mark_email_verified(int64_t account_id) {
    Lease db(*this);
    Statement(*db, "UPDATE accounts SET email_verified = 1 WHERE id = ?").bind(1, account_id).run();
}

// Besides setting the password, this marks the email as verified, ends all sessions and drops open
// reset tokens and the sync copy. Verification tokens and the share link stay, but shared_copy
// then finds no share data until a new copy is stored.
void SqliteStore::reset_password(int64_t account_id, const std::string& password_hash,
                                 const TokenGrant& new_session) {
    Lease db(*this);
    Transaction tx(*db);
    Statement(*db, "UPDATE accounts SET password_hash = ?, email_verified = 1 WHERE id = ?")
        .bind(1, password_hash)
        .bind(2, account_id)
        .run();
    for (const char* sql : {"DELETE FROM sessions WHERE account_id = ?",
                            "DELETE FROM mail_tokens WHERE account_id = ? AND kind = 'reset'",
                            "DELETE FROM sync_copies WHERE account_id = ?"}) {
        Statement(*db, sql).bind(1, account_id).run();
    }
    // Inserted after the deletes, which would otherwise remove it as well. For an unknown account
    // the foreign key makes this throw, and everything above is rolled back.
    Statement(*db, "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)")
        .bind(1, new_session.token_hash)
        .bind(2, account_id)
        .bind(3, new_session.expires_at)
        .run();
    tx.commit();
}

bool SqliteStore::put_sync_copy(int64_t account_id, const std::string& answer,
                                const std::string& updated_at,
                                const std::optional<std::string>& share_data) {
    Lease db(*this);
    // The EXISTS test turns a missing account into no row instead of a foreign key error. On an
    // update, a null share_data keeps the old share data and its time: after a copy at t1 with
    // share data and one at t2 without, updated_at is t2 while share_updated_at stays t1.
    Statement upsert(*db,
                     "INSERT INTO sync_copies (account_id, answer, updated_at, share_data, "
                     "share_updated_at) SELECT ?1, ?2, ?3, ?4, CASE WHEN ?4 IS NULL THEN NULL "
                     "ELSE ?3 END WHERE EXISTS (SELECT 1 FROM accounts WHERE id = ?1) "
                     "ON CONFLICT(account_id) DO UPDATE SET answer = excluded.answer, "
                     "updated_at = excluded.updated_at, "
                     "share_data = COALESCE(excluded.share_data, share_data), "
                     "share_updated_at = COALESCE(excluded.share_updated_at, share_updated_at) "
                     "RETURNING account_id");
    upsert.bind(1, account_id).bind(2, answer).bind(3, updated_at).bind(4, share_data);
    // SQLite makes the change in the first step, before it hands out the RETURNING row, so one
    // step is enough. No row means that the account does not exist.
    return upsert.step();
}

std::optional<std::string> SqliteStore::sync_copy(int64_t account_id) {
    Lease db(*this, Access::Read);
    Statement read(*db, "SELECT answer FROM sync_copies WHERE account_id = ?");
    read.bind(1, account_id);
    if (!read.step()) return std::nullopt;
    return read.column_text(0);
}

void SqliteStore::put_share_link(int64_t account_id, const ShareLink& link) {
    Lease db(*this);
    // account_id is the primary key, so an account has one link, and a new token replaces the old
    // one, which then matches nothing. A token held by another account is a different conflict and
    // throws.
    Statement(*db,
              "INSERT INTO share_links (account_id, token, expires_at) VALUES (?, ?, ?) "
              "ON CONFLICT(account_id) DO UPDATE SET token = excluded.token, "
              "expires_at = excluded.expires_at")
        .bind(1, account_id)
        .bind(2, link.token)
        .bind(3, link.expires_at)
        .run();
}

// Expiry is not tested, so a link past its time is returned as well and the caller must compare
// expires_at.
std::optional<ShareLink> SqliteStore::share_link(int64_t account_id) {
    Lease db(*this, Access::Read);
    Statement read(*db, "SELECT token, expires_at FROM share_links WHERE account_id = ?");
    read.bind(1, account_id);
    if (!read.step()) return std::nullopt;
    return ShareLink{read.column_text(0), read.column_int(1)};
}

// The share data is cleared with the link because put_sync_copy keeps old share data when given
// none, and a later link would show it again. The account's own answer stays.
void SqliteStore::revoke_share_link(int64_t account_id) {
    Lease db(*this);
    Transaction tx(*db);
    Statement(*db, "DELETE FROM share_links WHERE account_id = ?").bind(1, account_id).run();
    Statement(*db,
              "UPDATE sync_copies SET share_data = NULL, share_updated_at = NULL "
              "WHERE account_id = ?")
        .bind(1, account_id)
        .run();
    tx.commit();
}

std::optional<SharedCopy> SqliteStore::shared_copy(const std::string& token) {
    Lease db(*this, Access::Read);
    // The LEFT JOIN keeps a link whose account has no sync copy: the result then has an expiry but
    // no share data, while an unknown token gives nullopt. Expiry is left to the caller.
    Statement read(*db,
                   "SELECT l.expires_at, c.share_data, c.share_updated_at FROM share_links l "
                   "LEFT JOIN sync_copies c ON c.account_id = l.account_id WHERE l.token = ?");
    read.bind(1, token);
    if (!read.step()) return std::nullopt;
    return SharedCopy{read.column_int(0), read.column_optional_text(1),
                      read.column_optional_text(2)};
}

void SqliteStore::add_feedback(const FeedbackEntry& e) {
    Lease db(*this);
    Statement insert(*db,
                     "INSERT INTO feedback (message, name, email, account_id, created_at) "
                     "VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, e.message).bind(2, e.name).bind(3, e.email);
    // Feedback sent without an account is stored with NULL. An id that is given is not checked
    // against accounts, as the column has no foreign key.
    if (e.account_id)
        insert.bind(4, *e.account_id);
    else
        insert.bind_null(4);
    insert.bind(5, e.created_at).run();
}

}  // namespace vespane::server
