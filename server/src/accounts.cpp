// Registration, login, renaming and deletion of accounts.
#include "accounts.h"

#include "email-address.h"
#include "email-verification.h"
#include "errors.h"
#include "secrets.h"
#include "sessions.h"

namespace vespane::server {

namespace {
// Times are in milliseconds, so 60 * kMinute is one hour, or 3,600,000.
constexpr int64_t kMinute = 60 * 1000;
constexpr RateLimit kRegisterPerClient{10, 60 * kMinute};
constexpr RateLimit kLoginFailuresPerClient{20, 15 * kMinute};
// Counted per account over all clients together, while the limit above counts one client over all
// accounts. Reaching either one stops the login.
constexpr RateLimit kLoginFailuresPerAccount{5, 15 * kMinute};
constexpr size_t kMaxFirstName = 100;

// Trims before it checks, so a name of blanks counts as empty and outer blanks don't use up the
// 100 characters. The trimmed name is what callers store.
Result<std::string> checked_first_name(const std::string& text) {
    std::string name = trim(text);
    if (name.empty()) return Error{errors::kFirstNameRequired};
    if (character_count(name) > kMaxFirstName) return Error{errors::kFirstNameTooLong};
    return name;
}

// Verifying against this hash when no account matches keeps a login for an unknown address as
// slow as one for a known address.
const std::string& decoy_hash() {
    // Hashed once, on the first call, and kept for the life of the process; C++ makes this
    // initialisation happen once even when threads arrive together.
    static const std::string hash = hash_password(random_token()).value();
    return hash;
}
}  // namespace

// Copies only what a client may see; the password hash stays behind.
AccountView view_of(const Account& a) {
    return {a.id, a.email, a.first_name, a.email_verified, a.encryption_salt};
}

// The minimum counts characters and the maximum counts bytes, so eight two-byte letters are long
// enough, while 600 of them, at 1200 bytes, are too long.
Result<void> check_new_password(const std::string& password) {
    if (character_count(password) < 8) return Error{errors::kPasswordTooShort};
    if (password.size() > 1024) return Error{errors::kPasswordTooLong};
    return {};
}

Result<SignedIn> register_account(ServiceContext& ctx, const RegisterRequest& request,
                                  const std::string& client) {
    auto name = checked_first_name(request.first_name);
    if (!name) return name.error();
    std::string email = trim(request.email);
    if (!is_plausible_email(email)) return Error{errors::kInvalidEmail};
    if (auto ok = check_new_password(request.password); !ok) return ok.error();
    // Comes after the input checks, so a mistyped form uses up no attempt, and before the costly
    // hashing, so that work is limited too.
    if (!ctx.limits.take("register:" + client, kRegisterPerClient))
        return Error{errors::kTooManyAttempts};

    auto hash = hash_password(request.password);
    if (!hash) return hash.error();
    int64_t now = ctx.clock.now_ms();
    NewAccount account{email, email_key(email), name.value(), hash.value(), random_salt(), now};
    std::string verification = random_token();
    NewSession session = new_session(now);
    // The account, its verification grant and its first session go to the store in one call. No id
    // back means the address is taken, and the function ends before a mail is sent.
    auto id = ctx.store.create_account(account, verification_grant(verification, now), session.grant);
    if (!id) return Error{errors::kEmailTaken};

    send_verification_mail(ctx, email, account.first_name, verification);
    AccountView view{*id, email, account.first_name, false, account.encryption_salt};
    return SignedIn{view, session.token};
}

Result<SignedIn> login(ServiceContext& ctx, const LoginRequest& request, const std::string& client) {
    std::string key = email_key(request.email);
    std::string client_key = "login-ip:" + client;
    std::string account_key = "login-account:" + key;
    // Only looks at the counters. Failures are recorded further down, so a correct login uses up
    // nothing.
    if (!ctx.limits.allows(client_key, kLoginFailuresPerClient) ||
        !ctx.limits.allows(account_key, kLoginFailuresPerAccount))
        return Error{errors::kTooManyAttempts};

    auto account = ctx.store.account_by_email_key(key);
    // Runs even without an account, so that both cases take the same time. The test of `account`
    // below is still needed, because the decoy belongs to nobody.
    bool matches = verify_password(account ? account->password_hash : decoy_hash(), request.password);
    if (!account || !matches) {
        ctx.limits.record(client_key, kLoginFailuresPerClient);
        ctx.limits.record(account_key, kLoginFailuresPerAccount);
        // Unknown address and wrong password give the same error, so the answer doesn't tell which
        // addresses have accounts.
        return Error{errors::kInvalidLogin};
    }
    // Only the account's failures are forgotten; the client's count stays, since it also covers
    // other accounts.
    ctx.limits.clear(account_key);
    NewSession session = new_session(ctx.clock.now_ms());
    ctx.store.add_session(account->id, session.grant);
    return SignedIn{view_of(*account), session.token};
}

Result<AccountView> current_account(ServiceContext& ctx, int64_t account_id) {
    auto account = ctx.store.account_by_id(account_id);
    // A caller may still hold the id of an account that has since been deleted, which is treated
    // as not being signed in.
    if (!account) return Error{errors::kNotSignedIn};
    return view_of(*account);
}

Result<AccountView> rename_account(ServiceContext& ctx, int64_t account_id,
                                   const std::string& first_name) {
    auto name = checked_first_name(first_name);
    if (!name) return name.error();
    ctx.store.set_first_name(account_id, name.value());
    // Reads the account back, so the answer shows the stored name, and a missing account ends as
    // kNotSignedIn.
    return current_account(ctx, account_id);
}

Result<void> delete_account(ServiceContext& ctx, int64_t account_id, const std::string& password,
                            const std::string& client) {
    if (password.empty()) return Error{errors::kPasswordRequired};
    auto account = ctx.store.account_by_id(account_id);
    if (!account) return Error{errors::kNotSignedIn};
    std::string client_key = "login-ip:" + client;
    // The same keys as in login(), so wrong passwords given here and there add up to one count.
    std::string account_key = "login-account:" + email_key(account->email);
    if (!ctx.limits.allows(client_key, kLoginFailuresPerClient) ||
        !ctx.limits.allows(account_key, kLoginFailuresPerAccount))
        return Error{errors::kTooManyAttempts};
    if (!verify_password(account->password_hash, password)) {
        ctx.limits.record(client_key, kLoginFailuresPerClient);
        ctx.limits.record(account_key, kLoginFailuresPerAccount);
        return Error{errors::kWrongPassword};
    }
    ctx.store.delete_account(account_id);
    return {};
}

}  // namespace vespane::server
