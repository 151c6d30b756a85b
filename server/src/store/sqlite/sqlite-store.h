// The Store on one SQLite file in WAL mode, with a small pool of connections.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "store/sqlite/sqlite-connection.h"
#include "store/store.h"

namespace vespane::server {

class SqliteStore : public Store {
public:
    /// Opens or creates the file, migrates its schema and opens `connections` connections.
    /// Throws StoreFailure.
    SqliteStore(const std::string& path, int connections);

    void check() override;

    std::optional<int64_t> create_account(const NewAccount& account, const TokenGrant& verification,
                                          const TokenGrant& session) override;
    std::optional<Account> account_by_email_key(const std::string& email_key) override;
    std::optional<Account> account_by_id(int64_t id) override;
    void set_first_name(int64_t account_id, const std::string& first_name) override;
    void delete_account(int64_t account_id) override;
    void add_session(int64_t account_id, const TokenGrant& session) override;
    std::optional<int64_t> session_account(const std::string& token_hash, int64_t now) override;
    bool extend_session(const std::string& token_hash, int64_t now, int64_t ends_before,
                        int64_t expires_at) override;
    void delete_session(const std::string& token_hash) override;
    void replace_mail_token(int64_t account_id, MailTokenKind kind,
                            const TokenGrant& token) override;
    std::optional<int64_t> take_mail_token(MailTokenKind kind, const std::string& token_hash,
                                           int64_t now) override;
    void mark_email_verified(int64_t account_id) override;
    void reset_password(int64_t account_id, const std::string& password_hash,
                        const TokenGrant& new_session) override;
    bool put_sync_copy(int64_t account_id, const std::string& answer, const std::string& updated_at,
                       const std::optional<std::string>& share_data) override;
    std::optional<std::string> sync_copy(int64_t account_id) override;
    void put_share_link(int64_t account_id, const ShareLink& link) override;
    std::optional<ShareLink> share_link(int64_t account_id) override;
    void revoke_share_link(int64_t account_id) override;
    std::optional<SharedCopy> shared_copy(const std::string& token) override;
    void add_feedback(const FeedbackEntry& entry) override;

private:
    enum class Access { Read, Write };

    /// A connection borrowed from the pool for one store call; returned on destruction. A write
    /// lease also holds the store's write lock: writers queue here rather than in SQLite's busy
    /// handler, which sleeps up to 100 ms between attempts.
    class Lease {
    public:
        explicit Lease(SqliteStore& store, Access access = Access::Write);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqliteConnection& operator*() const { return *m_connection; }

    private:
        std::unique_lock<std::mutex> m_write_lock;
        SqliteStore& m_store;
        SqliteConnection* m_connection;
    };

    std::optional<Account> read_account(const char* sql, auto&& bind_key);

    std::vector<std::unique_ptr<SqliteConnection>> m_connections;
    std::mutex m_write_mutex;  // held by the one connection that writes
    std::mutex m_mutex;        // guards m_idle
    std::condition_variable m_returned;
    std::vector<SqliteConnection*> m_idle;
};

}  // namespace vespane::server
