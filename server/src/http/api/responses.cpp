// Error-to-status mapping and JSON answers.
#include "http/api/responses.h"

#include <cstring>

#include "domain/errors.h"

namespace vespane::server {

int status_for(const Error& error) {
    static const std::pair<const char*, int> kStatuses[] = {
        {errors::kNotSignedIn, 401},       {errors::kInvalidLogin, 401},
        {errors::kWrongPassword, 403},     {errors::kEmailTaken, 409},
        {errors::kTooManyAttempts, 429},   {errors::kNoSyncCopy, 404},
        {errors::kShareLinkNotFound, 404}, {errors::kShareLinkExpired, 404},
        {errors::kInternal, 500},          {"Could not store the password", 500},
    };
    for (const auto& [text, status] : kStatuses)
        if (error.message == text) return status;
    return 400;
}

void send_json_text(Response& res, int status, std::string body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Type", "application/json");
    res.body = std::move(body);
}

void send_json(Response& res, int status, const nlohmann::json& body) {
    send_json_text(res, status, body.dump());
}

void send_error(Response& res, int status, const std::string& message) {
    send_json(res, status, {{"error", message}});
}

void send_error(Response& res, const Error& error) {
    send_error(res, status_for(error), error.message);
}

nlohmann::json account_json(const AccountView& a, bool with_salt) {
    nlohmann::json out = {{"id", a.id},
                          {"email", a.email},
                          {"firstName", a.first_name},
                          {"emailVerified", a.email_verified}};
    if (with_salt) out["encryptionSalt"] = a.encryption_salt;
    return out;
}

}  // namespace vespane::server
