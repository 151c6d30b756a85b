// The one place where domain results become HTTP answers.
#pragma once

#include <nlohmann/json.hpp>

#include "domain/accounts.h"
#include "http/message.h"
#include "vespane/result.h"

namespace vespane::server {

/// Seconds a client is told to wait when the service is too busy or its store is unreachable.
inline constexpr const char* kRetryAfterSeconds = "2";

/// The status that answers an error of this kind: 400 for input refused as given, 401, 403,
/// 404, 409, 429, 503 and 500 for the other kinds.
int status_for(ErrorCode code);

void send_json(Response& res, int status, const nlohmann::json& body);
void send_json_text(Response& res, int status, std::string body);
void send_error(Response& res, const Error& error);
void send_error(Response& res, int status, const std::string& message);

/// {id, email, firstName, emailVerified}, plus encryptionSalt when `with_salt`.
nlohmann::json account_json(const AccountView& account, bool with_salt);

}  // namespace vespane::server
