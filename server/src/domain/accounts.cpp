// Registration, login, renaming and deletion of accounts.
#include "domain/accounts.h"

#include <algorithm>

#include "domain/email-verification.h"
#include "domain/errors.h"
#include "domain/sessions.h"
#include "domain/support/email-address.h"
#include "domain/support/secrets.h"

namespace vespane::server {

namespace {
// Milliseconds, the unit of the limiter's windows and of remaining_ms.
constexpr int64_t kMinute = 60 * 1000;
constexpr RateLimit kRegisterPerClient{10, 60 * kMinute};
// Failed attempts allowed from one address, over all accounts, and for one account from one
// address. A guesser backs off; the account's owner elsewhere is never locked out.
constexpr RateLimit kLoginFailuresPerClient{20, 15 * kMinute};
constexpr RateLimit kLoginFailuresPerPair{5, 15 * kMinute};
constexpr size_t kMaxFirstName = 100;

// Trimming comes first, so a line break at either end is simply removed, while one inside the name
// is refused.
Result<std::string> checked_first_name(const std::string& text) {
    std::string name = trim(text);
    if (name.empty()) return errors::kFirstNameRequired;
    if (character_count(name) > kMaxFirstName) return errors::kFirstNameTooLong;
    if (!is_single_line_text(name)) return errors::kFirstNameNotOneLine;
    return name;
}

// Rounds up, so nobody is told to come back too early: 61,000 ms gives (61,000 + 59,999) / 60,000
// = 2 minutes. Zero still gives "1 minute".
std::string in_minutes(int64_t ms) {
    int64_t minutes = std::max<int64_t>(1, (ms + kMinute - 1) / kMinute);
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// Password checks of one account from one client. Each attempt is counted before the check, so
// that simultaneous guesses cannot all pass; a check that succeeds is given back.
class LoginAttempt {
public:
    // Holds only the two keys and a reference to the limiter, which must outlive it. The counts
    // live in the limiter, so a new object for the same address and client sees the same state.
    // Pass the result of email_key(), not the address as typed, or the counts would split.
    LoginAttempt(RateLimiter& limits, const std::string& email_key, const std::string& client)
        : m_limits(limits),
          m_pair_key("login:" + email_key + "|" + client),
          m_client_key("login-ip:" + client) {}

    /// Counts the attempt, or refuses it when either limit is reached.
    bool begin() {
        // Takes from the pair first and then from the client. When the client's limit refuses, the
        // pair's count is given back, so a refused attempt is counted in neither.
        if (!m_limits.take(m_pair_key, kLoginFailuresPerPair)) return false;
        if (m_limits.take(m_client_key, kLoginFailuresPerClient)) return true;
        m_limits.give_back(m_pair_key);
        return false;
    }

    // Reads without counting. The client's count covers all accounts, so kFailedRecently can come
    // from failures on another address than the one asked about.
    LoginStanding standing() const {
        int by_client = m_limits.count(m_client_key, kLoginFailuresPerClient);
        if (by_client >= kLoginFailuresPerClient.max_events ||
            m_limits.count(m_pair_key, kLoginFailuresPerPair) >= kLoginFailuresPerPair.max_events)
            return LoginStanding::kLimited;
        return by_client > 0 ? LoginStanding::kFailedRecently : LoginStanding::kClean;
    }

    void succeeded() {
        // Clears the pair, but gives back only this attempt to the client: after 7 failures on
        // other accounts, begin() makes it 8 and this returns it to 7. Clearing both would let one
        // good login wipe out failures on other accounts.
        m_limits.clear(m_pair_key);
        m_limits.give_back(m_client_key);
    }

    /// How long until a refused client may try again: the longer of the limits it reached.
    int64_t wait_ms() {
        auto pair = m_limits.peek(m_pair_key, kLoginFailuresPerPair);
        auto client = m_limits.peek(m_client_key, kLoginFailuresPerClient);
        // A limit adds its time only once it is reached, so the result is 0 while both have room.
        // With 4 minutes left on the pair and 9 on the client, both full, the wait is 9.
        int64_t wait = 0;
        if (pair.count >= kLoginFailuresPerPair.max_events) wait = pair.remaining_ms;
        if (client.count >= kLoginFailuresPerClient.max_events)
            wait = std::max(wait, client.remaining_ms);
        return wait;
    }

    Error locked() {
        // Meant for after a refusal: with no limit reached the wait is 0, and the text would still
        // say 1 minute.
        return {"Too many attempts. Please try again in " + in_minutes(wait_ms()) + ".",
                ErrorCode::TooManyRequests};
    }

    /// A failed check, counted: from the third failure on it says how many tries are left, so
    /// that a lockout never comes unannounced.
    Error failed(const Error& refusal) {
        // begin() has already counted this attempt, so the number includes it. With a limit of 5,
        // the first two failures return the plain refusal, the third says "2 tries left", the
        // fourth "1 try left", and the fifth gives the waiting time.
        int failures = m_limits.peek(m_pair_key, kLoginFailuresPerPair).count;
        int left = kLoginFailuresPerPair.max_events - failures;
        if (failures < 3) return refusal;
        if (left <= 0)
            return {
                // Keeps the refusal's own code, since this attempt was really checked; only the
                // next one is turned away as too many requests.
                refusal.message + ". No tries left: try again in " + in_minutes(wait_ms()) + ".",
                refusal.code};
        return {refusal.message + ". " + std::to_string(left) + (left == 1 ? " try" : " tries") +
                    " left.",
                refusal.code};
    }

private:
    RateLimiter& m_limits;
    std::string m_pair_key;
    std::string m_client_key;
};

// Verifying against this hash when no account matches keeps a login for an unknown address as
// slow as one for a known address.
const std::string& decoy_hash() {
    // The hashed token is kept nowhere, so no password is known to match it. The hash is made
    // once, on the first call, which therefore takes longer than later ones.
    static const std::string hash = hash_password(random_token()).value();
    return hash;
}
}  // namespace

AccountView view_of(const Account& a) {
    return {a.id, a.email, a.first_name, a.email_verified, a.encryption_salt};
}

Result<void> check_new_password(const std::string& password) {
    // Characters for the minimum, bytes for the maximum: the upper bound limits how much input is
    // handed to the hash.
    if (character_count(password) < 8) return errors::kPasswordTooShort;
    if (password.size() > 1024) return errors::kPasswordTooLong;
    return {};
}

Result<SignedIn> register_account(ServiceContext& ctx, const RegisterRequest& request,
                                  const std::string& client) {
    auto name = checked_first_name(request.first_name);
    if (!name) return name.error();
    std::string email = trim(request.email);
    if (!is_plausible_email(email)) return errors::kInvalidEmail;
    if (auto ok = check_new_password(request.password); !ok) return ok.error();
    // Counts only requests whose fields passed the checks, and does so before the hashing, the
    // costly step.
    if (!ctx.limits.take("register:" + client, kRegisterPerClient)) return errors::kTooManyAttempts;

    auto hash = hash_password(request.password);
    if (!hash) return hash.error();
    int64_t now = ctx.clock.now_ms();
    NewAccount account{email, email_key(email), name.value(), hash.value(), random_salt(), now};
    std::string verification = random_token();
    NewSession session = new_session(now);
    // One call stores account, verification grant and session, so there is no account without
    // them. The store decides whether the address is taken, which also settles two registrations
    // arriving together.
    auto id =
        ctx.store.create_account(account, verification_grant(verification, now), session.grant);
    if (!id) return errors::kEmailTaken;

    send_verification_mail(ctx, email, account.first_name, verification);
    // Built from the values just stored, without reading them back; a new address starts out
    // unverified.
    AccountView view{*id, email, account.first_name, false, account.encryption_salt};
    return SignedIn{view, session.token};
}

Result<SignedIn> login(ServiceContext& ctx, const LoginRequest& request,
                       const std::string& client) {
    std::string key = email_key(request.email);
    LoginAttempt attempt(ctx.limits, key, client);
    // Must come before the password check: it reserves the attempt, and either failed() or
    // succeeded() settles it afterwards.
    if (!attempt.begin()) return attempt.locked();

    auto account = ctx.store.account_by_email_key(key);
    bool matches =
        verify_password(account ? account->password_hash : decoy_hash(), request.password);
    // The count runs under the address as given, whether or not an account exists, so the message
    // and the tries left look the same for both.
    if (!account || !matches) return attempt.failed(errors::kInvalidLogin);
    attempt.succeeded();
    NewSession session = new_session(ctx.clock.now_ms());
    ctx.store.add_session(account->id, session.grant);
    return SignedIn{view_of(*account), session.token};
}

LoginStanding login_standing(ServiceContext& ctx, const std::string& email,
                             const std::string& client) {
    // Builds an attempt without begin(), so asking uses up no try.
    return LoginAttempt(ctx.limits, email_key(email), client).standing();
}

Error login_lockout(ServiceContext& ctx, const std::string& email, const std::string& client) {
    return LoginAttempt(ctx.limits, email_key(email), client).locked();
}

int64_t login_retry_after_s(ServiceContext& ctx, const std::string& email,
                            const std::string& client) {
    LoginAttempt attempt(ctx.limits, email_key(email), client);
    // Rounds up to whole seconds: 1 ms gives 1 and 1001 ms give 2, so a client that waits this
    // long isn't too early. With no limit reached it is 0.
    return (attempt.wait_ms() + 999) / 1000;
}

Result<AccountView> current_account(ServiceContext& ctx, int64_t account_id) {
    auto account = ctx.store.account_by_id(account_id);
    if (!account) return errors::kNotSignedIn;
    return view_of(*account);
}

Result<AccountView> rename_account(ServiceContext& ctx, int64_t account_id,
                                   const std::string& first_name) {
    // The same check as at registration, so renaming can't bring in a name that registering would
    // refuse.
    auto name = checked_first_name(first_name);
    if (!name) return name.error();
    ctx.store.set_first_name(account_id, name.value());
    return current_account(ctx, account_id);
}

Result<void> delete_account(ServiceContext& ctx, int64_t account_id, const std::string& password,
                            const std::string& client) {
    // An empty password is refused before begin() and so costs no try.
    if (password.empty()) return errors::kPasswordRequired;
    auto account = ctx.store.account_by_id(account_id);
    if (!account) return errors::kNotSignedIn;
    // Uses the stored address, which leads to the same keys as a login from this client. Wrong
    // passwords here and at login therefore share one count.
    LoginAttempt attempt(ctx.limits, email_key(account->email), client);
    if (!attempt.begin()) return attempt.locked();
    if (!verify_password(account->password_hash, password))
        return attempt.failed(errors::kWrongPassword);
    // Gives the attempt back before deleting, so no count for this address and client is left
    // behind.
    attempt.succeeded();
    ctx.store.delete_account(account_id);
    return {};
}

}  // namespace vespane::server
