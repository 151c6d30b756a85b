// Sessions: random tokens handed out as a cookie and stored only as their hash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domain/service-context.h"
#include "vespane/result.h"

namespace vespane::server {

inline constexpr int64_t kSessionLifetimeMs = 30LL * 24 * 3600 * 1000;

struct NewSession {
    std::string token;  // goes to the client only
    TokenGrant grant;   // goes to the store only
};

/// A fresh session token valid for 30 days from `now`.
NewSession new_session(int64_t now);

/// The account of a live session, or the "Not signed in" error.
Result<int64_t> require_account(ServiceContext& ctx, const std::optional<std::string>& token);

/// The account of a live session, if any.
std::optional<int64_t> session_account(ServiceContext& ctx,
                                       const std::optional<std::string>& token);

/// Ends the session (if it exists).
void end_session(ServiceContext& ctx, const std::optional<std::string>& token);

}  // namespace vespane::server
