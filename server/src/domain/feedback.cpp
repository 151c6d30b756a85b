// Checking, storing and forwarding feedback.
#include "domain/feedback.h"

#include "domain/errors.h"
#include "domain/support/email-address.h"

namespace vespane::server {

namespace {
// Trims a feedback request and stops at the first failed check, then stores it and mails it if an
// operator address is set. A client may send ten per hour.
constexpr RateLimit kFeedbackPerClient{10, 3600LL * 1000};
}  // namespace

Result<void> submit_feedback(ServiceContext& ctx, const FeedbackRequest& request,
                             std::optional<int64_t> account_id, const std::string& client) {
    std::string message = trim(request.message);
    std::string name = trim(request.name);
    std::string email = trim(request.email);
    if (message.empty()) return errors::kMessageRequired;
    if (character_count(message) > 8000) return errors::kMessageTooLong;
    if (character_count(name) > 200) return errors::kNameTooLong;
    if (!is_single_line_text(name)) return errors::kNameNotOneLine;
    if (!email.empty() && !is_plausible_email(email)) return errors::kInvalidEmail;
    // Taken after the checks, so a malformed request does not use up one of the client's ten.
    if (!ctx.limits.take("feedback:" + client, kFeedbackPerClient)) return errors::kTooManyAttempts;

    ctx.store.add_feedback({message, name, email, account_id, ctx.clock.now_ms()});
    // Storing comes first, so the message is kept even when no address is configured.
    if (!ctx.settings.feedback_to.empty())
        ctx.mail.send_feedback(ctx.settings.feedback_to, message, name, email);
    return {};
}

}  // namespace vespane::server
