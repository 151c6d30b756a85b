// Password reset requests and their completion.
#include "domain/password-reset.h"

#include "domain/errors.h"
#include "domain/sessions.h"
#include "domain/support/email-address.h"
#include "domain/support/secrets.h"

namespace vespane::server {

namespace {
// Handles both halves of a password reset: the first mails a token and stores only its hash, the
// second trades that token for a new password and a session. Both hash the token the same way,
// which is how the stored entry is found again.
constexpr int64_t kHour = 3600LL * 1000;
constexpr RateLimit kRequestsPerClient{10, kHour};
constexpr RateLimit kRequestsPerAddress{3, kHour};
}  // namespace

Result<void> request_password_reset(ServiceContext& ctx, const std::string& email,
                                    const std::string& client) {
    std::string key = email_key(email);
    // The client's limit is taken first; once it is reached, the address limit is left untouched,
    // so a blocked client cannot use up the three requests of an address.
    if (!ctx.limits.take("forgot-ip:" + client, kRequestsPerClient) ||
        !ctx.limits.take("forgot-address:" + key, kRequestsPerAddress))
        return errors::kTooManyAttempts;
    auto account = ctx.store.account_by_email_key(key);
    if (!account) return {};
    std::string token = random_token();
    ctx.store.replace_mail_token(account->id, MailTokenKind::PasswordReset,
                                 {token_hash(token), ctx.clock.now_ms() + kResetLifetimeMs});
    std::string link = ctx.settings.public_url + "/#/reset-password/" + token;
    ctx.mail.send_password_reset(account->email, account->first_name, link);
    return {};
}

Result<SignedIn> reset_password(ServiceContext& ctx, const std::string& token,
                                const std::string& password) {
    // Checked before the token is taken, so a password that is too short does not cost the user
    // the single-use link.
    if (auto ok = check_new_password(password); !ok) return ok.error();
    if (!is_token_shaped(token)) return errors::kBadResetLink;
    int64_t now = ctx.clock.now_ms();
    auto account_id =
        ctx.store.take_mail_token(MailTokenKind::PasswordReset, token_hash(token), now);
    if (!account_id) return errors::kBadResetLink;
    auto hash = hash_password(password);
    if (!hash) return hash.error();
    NewSession session = new_session(now);
    // The new session's grant goes in with the new hash, while the token itself goes only into the
    // answer.
    ctx.store.reset_password(*account_id, hash.value(), session.grant);
    auto account = ctx.store.account_by_id(*account_id);
    if (!account) return errors::kBadResetLink;
    return SignedIn{view_of(*account), session.token};
}

}  // namespace vespane::server
