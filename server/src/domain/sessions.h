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

/// A live session's account, and whether this use renewed the session: a session used in the
/// second half of its life lasts 30 days from now again, and its cookie must be sent again.
struct LiveSession {
    int64_t account_id = 0;
    bool renewed = false;
};

/// The live session of the token (renewed when due), or the "Not signed in" error.
Result<LiveSession> require_session(ServiceContext& ctx, const std::optional<std::string>& token);

/// The live session of the token (renewed when due), if any.
std::optional<LiveSession> live_session(ServiceContext& ctx,
                                        const std::optional<std::string>& token);

/// Whether the token names a live session, without renewing it: for a check made before the
/// request's own handler, which renews the session and sends its cookie again when due.
bool session_is_live(ServiceContext& ctx, const std::optional<std::string>& token);

/// Ends the session (if it exists).
void end_session(ServiceContext& ctx, const std::optional<std::string>& token);

}  // namespace vespane::server
