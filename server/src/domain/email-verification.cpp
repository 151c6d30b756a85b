// Verification tokens and mails.
#include "domain/email-verification.h"

#include "domain/errors.h"
#include "domain/support/secrets.h"

namespace vespane::server {

namespace {
// Each resend mails the account's address, which its owner may not have typed: an account
// registered with someone else's address must not become a way to flood that inbox.
constexpr RateLimit kResendsPerAccount{3, 3600LL * 1000};
}  // namespace

TokenGrant verification_grant(const std::string& token, int64_t now) {
    return {token_hash(token), now + kVerificationLifetimeMs};
}

void send_verification_mail(ServiceContext& ctx, const std::string& to,
                            const std::string& first_name, const std::string& token) {
    std::string link = ctx.settings.public_url + "/#/verify-email/" + token;
    ctx.mail.send_verification(to, first_name, link);
}

Result<void> verify_email(ServiceContext& ctx, const std::string& token) {
    if (!is_token_shaped(token)) return errors::kBadVerificationLink;
    auto account = ctx.store.take_mail_token(MailTokenKind::Verification, token_hash(token),
                                             ctx.clock.now_ms());
    if (!account) return errors::kBadVerificationLink;
    ctx.store.mark_email_verified(*account);
    return {};
}

Result<void> resend_verification(ServiceContext& ctx, int64_t account_id) {
    auto account = ctx.store.account_by_id(account_id);
    if (!account) return errors::kNotSignedIn;
    if (account->email_verified) return errors::kAlreadyVerified;
    if (!ctx.limits.take("resend:" + std::to_string(account_id), kResendsPerAccount))
        return errors::kTooManyAttempts;
    std::string token = random_token();
    ctx.store.replace_mail_token(account_id, MailTokenKind::Verification,
                                 verification_grant(token, ctx.clock.now_ms()));
    send_verification_mail(ctx, account->email, account->first_name, token);
    return {};
}

}  // namespace vespane::server
