// Session tokens and their lookup.
#include "domain/sessions.h"

#include "domain/errors.h"
#include "domain/support/secrets.h"

namespace vespane::server {

// Creates, looks up, renews and ends sessions, turning each token into its hash before the store
// sees it. The plain token leaves only through NewSession. Missing or malformed tokens are turned
// away before any hashing or store access.
NewSession new_session(int64_t now) {
    std::string token = random_token();
    return {token, {token_hash(token), now + kSessionLifetimeMs}};
}

std::optional<LiveSession> live_session(ServiceContext& ctx,
                                        const std::optional<std::string>& token) {
    if (!token || !is_token_shaped(*token)) return std::nullopt;
    std::string hash = token_hash(*token);
    int64_t now = ctx.clock.now_ms();
    auto account = ctx.store.session_account(hash, now);
    if (!account) return std::nullopt;
    // The third argument is the renewal threshold, 15 days ahead: a session with 14 days left is
    // set to 30 again, one with 20 left stays as it is.
    bool renewed =
        ctx.store.extend_session(hash, now, now + kSessionLifetimeMs / 2, now + kSessionLifetimeMs);
    return LiveSession{*account, renewed};
}

Result<LiveSession> require_session(ServiceContext& ctx, const std::optional<std::string>& token) {
    if (auto session = live_session(ctx, token)) return *session;
    return errors::kNotSignedIn;
}

bool session_is_live(ServiceContext& ctx, const std::optional<std::string>& token) {
    if (!token || !is_token_shaped(*token)) return false;
    return ctx.store.session_account(token_hash(*token), ctx.clock.now_ms()).has_value();
}

// A missing or malformed token is ignored, so signing out without a session is harmless.
void end_session(ServiceContext& ctx, const std::optional<std::string>& token) {
    if (!token || !is_token_shaped(*token)) return;
    ctx.store.delete_session(token_hash(*token));
}

}  // namespace vespane::server
