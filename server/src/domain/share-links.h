// Share links: one per account, a random token that opens the account's share copy.
#pragma once

#include <optional>
#include <string>

#include "domain/service-context.h"
#include "vespane/result.h"

namespace vespane::server {

inline constexpr int64_t kShareLinkLifetimeMs = 90LL * 24 * 3600 * 1000;

struct ShareStatus {
    bool active = false;
    std::string url;                        // set when active
    std::optional<std::string> expires_at;  // set when active
};

struct SharedView {
    std::optional<std::string> share_data;
    std::optional<std::string> updated_at;
};

/// The account's link, active while it exists and has not expired.
ShareStatus share_status(ServiceContext& ctx, int64_t account_id);

/// A new link replacing any older one, valid for 90 days.
ShareStatus generate_share_link(ServiceContext& ctx, int64_t account_id);

/// Removes the link and the share copy.
void revoke_share_link(ServiceContext& ctx, int64_t account_id);

/// What the viewer page reads through a token; an error for unknown, revoked or expired tokens.
Result<SharedView> view_shared_copy(ServiceContext& ctx, const std::string& token);

}  // namespace vespane::server
