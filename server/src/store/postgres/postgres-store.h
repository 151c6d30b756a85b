// The Store on PostgreSQL, shared by every service process that names the same database.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/postgres/pg-connection.h"
#include "store/store.h"

namespace vespane::server {

class PostgresStore : public Store {
public:
    /// Connects, migrates the schema and keeps up to `connections` connections, opened as they
    /// are needed. Throws StoreFailure (StoreUnavailable when the database cannot be reached).
    PostgresStore(std::string url, int connections);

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
    /// A connection borrowed from the pool for one store call. A connection that broke is not
    /// returned: its place is opened anew by a later lease.
    class Lease {
    public:
        explicit Lease(PostgresStore& store);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PgConnection& operator*() const { return *m_connection; }
        /// Whether the connection had served earlier calls (and may have died while idle).
        bool reused() const { return m_reused; }

    private:
        PostgresStore& m_store;
        std::unique_ptr<PgConnection> m_connection;
        bool m_reused = false;
    };

    template <typename Work>
    auto with_connection(Work&& work);
    /// Closes every idle connection; their places are opened anew as needed.
    void drop_idle();
    std::optional<Account> read_account(const char* sql, const PgValue& key);

    const std::string m_url;
    std::mutex m_mutex;  // guards m_idle and m_unopened
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    int m_unopened;  // connections the pool may still open
};

}  // namespace vespane::server
