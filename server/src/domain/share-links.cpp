// Share link tokens and the share copy behind them.
#include "domain/share-links.h"

#include "domain/errors.h"
#include "domain/support/iso-time.h"
#include "domain/support/secrets.h"

namespace vespane::server {

namespace {
// Issues, reports, revokes and resolves an account's share link. The store keeps the token itself
// rather than a hash, because the URL is built from it again each time the status is asked for.
// Expiry is compared with the clock on each read.
ShareStatus active_status(ServiceContext& ctx, const ShareLink& link) {
    return {true, ctx.settings.public_url + "/shared/" + link.token, iso_time(link.expires_at)};
}
}  // namespace

ShareStatus share_status(ServiceContext& ctx, int64_t account_id) {
    auto link = ctx.store.share_link(account_id);
    // A link whose expiry equals the present millisecond already counts as expired, here and in
    // view_shared_copy.
    if (!link || link->expires_at <= ctx.clock.now_ms()) return {};
    return active_status(ctx, *link);
}

ShareStatus generate_share_link(ServiceContext& ctx, int64_t account_id) {
    ShareLink link{random_token(), ctx.clock.now_ms() + kShareLinkLifetimeMs};
    ctx.store.put_share_link(account_id, link);
    return active_status(ctx, link);
}

void revoke_share_link(ServiceContext& ctx, int64_t account_id) {
    ctx.store.revoke_share_link(account_id);
}

Result<SharedView> view_shared_copy(ServiceContext& ctx, const std::string& token) {
    if (!is_token_shaped(token)) return errors::kShareLinkNotFound;
    auto copy = ctx.store.shared_copy(token);
    if (!copy) return errors::kShareLinkNotFound;
    if (copy->expires_at <= ctx.clock.now_ms()) return errors::kShareLinkExpired;
    // A valid link may have no share data behind it; the viewer then gets an empty view, not an
    // error.
    if (!copy->share_data) return SharedView{};
    return SharedView{copy->share_data, copy->updated_at};
}

}  // namespace vespane::server
