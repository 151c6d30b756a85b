// What the service keeps, as one interface: SQLite in the data folder, or PostgreSQL.
// Every method is one transaction; failures of the database throw StoreFailure, which the HTTP
// layer turns into a 500 answer, or StoreUnavailable when the database cannot be reached (503).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace vespane::server {

struct StoreFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The database is down, restarting or unreachable; the same call may work a moment later.
struct StoreUnavailable : StoreFailure {
    using StoreFailure::StoreFailure;
};

struct Account {
    int64_t id = 0;
    std::string email;
    std::string first_name;
    std::string password_hash;
    std::string encryption_salt;
    bool email_verified = false;
};

struct NewAccount {
    std::string email;
    std::string email_key;  // lower-case address, unique
    std::string first_name;
    std::string password_hash;
    std::string encryption_salt;
    int64_t created_at = 0;
};

/// A hashed token with its expiry (epoch ms): sessions and mail tokens.
struct TokenGrant {
    std::string token_hash;
    int64_t expires_at = 0;
};

enum class MailTokenKind { Verification, PasswordReset };

struct ShareLink {
    std::string token;
    int64_t expires_at = 0;
};

struct SharedCopy {
    int64_t expires_at = 0;
    std::optional<std::string> share_data;
    std::optional<std::string> updated_at;
};

struct FeedbackEntry {
    std::string message;
    std::string name;
    std::string email;
    std::optional<int64_t> account_id;
    int64_t created_at = 0;
};

class Store {
public:
    virtual ~Store() = default;

    /// Asks the database a trivial question; throws when it does not answer.
    virtual void check() = 0;

    /// Creates the account with its first verification token and session; nothing when the
    /// e-mail key is already taken.
    virtual std::optional<int64_t> create_account(const NewAccount& account,
                                                  const TokenGrant& verification,
                                                  const TokenGrant& session) = 0;
    virtual std::optional<Account> account_by_email_key(const std::string& email_key) = 0;
    virtual std::optional<Account> account_by_id(int64_t id) = 0;
    virtual void set_first_name(int64_t account_id, const std::string& first_name) = 0;
    /// Removes the account with its sessions, mail tokens, sync copy and share link.
    virtual void delete_account(int64_t account_id) = 0;

    virtual void add_session(int64_t account_id, const TokenGrant& session) = 0;
    /// The account of a session that exists and has not expired at `now`.
    virtual std::optional<int64_t> session_account(const std::string& token_hash, int64_t now) = 0;
    /// Moves the expiry of a session live at `now` that ends before `ends_before` to
    /// `expires_at`, in one statement so that concurrent uses renew it once; true when it moved.
    virtual bool extend_session(const std::string& token_hash, int64_t now, int64_t ends_before,
                                int64_t expires_at) = 0;
    virtual void delete_session(const std::string& token_hash) = 0;

    /// Replaces the account's tokens of this kind by the given one.
    virtual void replace_mail_token(int64_t account_id, MailTokenKind kind,
                                    const TokenGrant& token) = 0;
    /// Consumes a token: it is deleted whether or not it has expired; the account only when it
    /// was still valid at `now`.
    virtual std::optional<int64_t> take_mail_token(MailTokenKind kind,
                                                   const std::string& token_hash, int64_t now) = 0;
    virtual void mark_email_verified(int64_t account_id) = 0;
    /// New password hash; ends every session and reset token, drops the sync and share copies,
    /// marks the address verified (the reset link reached it) and opens `new_session`.
    virtual void reset_password(int64_t account_id, const std::string& password_hash,
                                const TokenGrant& new_session) = 0;

    /// Replaces the sync copy with `answer` (the download answer as JSON text). The share copy is
    /// replaced only when `share_data` is given. False, with nothing stored, when the account no
    /// longer exists (it was deleted while the upload was read).
    virtual bool put_sync_copy(int64_t account_id, const std::string& answer,
                               const std::string& updated_at,
                               const std::optional<std::string>& share_data) = 0;
    virtual std::optional<std::string> sync_copy(int64_t account_id) = 0;

    virtual void put_share_link(int64_t account_id, const ShareLink& link) = 0;
    virtual std::optional<ShareLink> share_link(int64_t account_id) = 0;
    /// Removes the account's link and its share copy.
    virtual void revoke_share_link(int64_t account_id) = 0;
    /// The share copy reached through a link token, whatever the link's expiry.
    virtual std::optional<SharedCopy> shared_copy(const std::string& token) = 0;

    virtual void add_feedback(const FeedbackEntry& entry) = 0;
};

}  // namespace vespane::server
