// Session tokens and their lookup.
#include "domain/sessions.h"

#include "domain/errors.h"
#include "domain/support/secrets.h"

namespace vespane::server {

NewSession new_session(int64_t now) {
    std::string token = random_token();
    return {token, {token_hash(token), now + kSessionLifetimeMs}};
}

std::optional<int64_t> session_account(ServiceContext& ctx,
                                       const std::optional<std::string>& token) {
    if (!token || !is_token_shaped(*token)) return std::nullopt;
    return ctx.store.session_account(token_hash(*token), ctx.clock.now_ms());
}

Result<int64_t> require_account(ServiceContext& ctx, const std::optional<std::string>& token) {
    if (auto id = session_account(ctx, token)) return *id;
    return errors::kNotSignedIn;
}

void end_session(ServiceContext& ctx, const std::optional<std::string>& token) {
    if (!token || !is_token_shaped(*token)) return;
    ctx.store.delete_session(token_hash(*token));
}

}  // namespace vespane::server
