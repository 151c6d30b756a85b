// Verification of an account's e-mail address through a mailed single-use link.
#pragma once

#include <string>

#include "domain/service-context.h"
#include "vespane/result.h"

namespace vespane::server {

inline constexpr int64_t kVerificationLifetimeMs = 7LL * 24 * 3600 * 1000;

/// The stored form of a verification token made at `now`.
TokenGrant verification_grant(const std::string& token, int64_t now);

/// Queues the mail with the link "<public URL>/#/verify-email/<token>".
void send_verification_mail(ServiceContext& ctx, const std::string& to,
                            const std::string& first_name, const std::string& token);

/// Marks the token's account verified; the token is used up either way.
Result<void> verify_email(ServiceContext& ctx, const std::string& token);

/// Replaces the account's verification token and mails the new link.
Result<void> resend_verification(ServiceContext& ctx, int64_t account_id);

}  // namespace vespane::server
