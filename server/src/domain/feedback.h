// Feedback from users: stored, and mailed to the operator when an address is configured.
#pragma once

#include <optional>
#include <string>

#include "domain/service-context.h"
#include "vespane/result.h"

namespace vespane::server {

struct FeedbackRequest {
    std::string message;
    std::string name;   // empty when not given
    std::string email;  // empty when not given
};

/// Checks and keeps one message (1 to 8,000 characters after trimming; name at most 200; the
/// e-mail, when given, must look like an address). Rate-limited per client address.
Result<void> submit_feedback(ServiceContext& ctx, const FeedbackRequest& request,
                             std::optional<int64_t> account_id, const std::string& client);

}  // namespace vespane::server
