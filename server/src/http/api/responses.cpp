// Error-to-status mapping and JSON answers.
#include "http/api/responses.h"

namespace vespane::server {

// Without a default, the compiler names any kind added later that has no status yet.
int status_for(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidInput:
            return 400;
        case ErrorCode::Unauthorized:
            return 401;
        case ErrorCode::Forbidden:
            return 403;
        case ErrorCode::NotFound:
            return 404;
        case ErrorCode::Conflict:
            return 409;
        case ErrorCode::TooManyRequests:
            return 429;
        case ErrorCode::Unavailable:
            return 503;
        case ErrorCode::Internal:
            return 500;
    }
    // Reached only by a value that is none of the enumerators, for instance one made by a cast; it
    // is answered like an internal error.
    return 500;
}

// The other senders here end in this one, so no-store applies to their answers too and account
// data stays out of caches.
void send_json_text(Response& res, int status, std::string body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Type", "application/json");
    res.body = std::move(body);
}

// Strings in `body` must be valid UTF-8, because dump() throws on others.
void send_json(Response& res, int status, const nlohmann::json& body) {
    send_json_text(res, status, body.dump());
}

void send_error(Response& res, int status, const std::string& message) {
    send_json(res, status, {{"error", message}});
}

// The message goes to the client word for word, so it must be fit to show: a Conflict becomes 409
// with {"error": message}.
void send_error(Response& res, const Error& error) {
    send_error(res, status_for(error.code), error.message);
}

nlohmann::json account_json(const AccountView& a, bool with_salt) {
    nlohmann::json out = {{"id", a.id},
                          {"email", a.email},
                          {"firstName", a.first_name},
                          {"emailVerified", a.email_verified}};
    // Without the salt the key is absent, not null.
    if (with_salt) out["encryptionSalt"] = a.encryption_salt;
    return out;
}

}  // namespace vespane::server
