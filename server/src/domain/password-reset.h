// Forgotten passwords: a mailed single-use link that sets a new password.
#pragma once

#include <string>

#include "domain/accounts.h"

namespace vespane::server {

inline constexpr int64_t kResetLifetimeMs = 3600LL * 1000;

/// Mails a reset link when an account has this address. Answers the same whether or not one
/// exists; rate-limited per client address and per address asked for.
Result<void> request_password_reset(ServiceContext& ctx, const std::string& email,
                                    const std::string& client);

/// Sets the new password, ends every session of the account, drops its sync and share copies
/// (nobody can read them under the new password) and signs in with a new session.
Result<SignedIn> reset_password(ServiceContext& ctx, const std::string& token,
                                const std::string& password);

}  // namespace vespane::server
