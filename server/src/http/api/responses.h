// The one place where domain results become HTTP answers.
#pragma once

#include <nlohmann/json.hpp>

#include "domain/accounts.h"
#include "http/message.h"
#include "vespane/result.h"

namespace vespane::server {

/// The status for an error text: 401, 403, 404, 409, 410, 429, 500 for the known texts, 400 for
/// every other (input) error.
int status_for(const Error& error);

void send_json(Response& res, int status, const nlohmann::json& body);
void send_json_text(Response& res, int status, std::string body);
void send_error(Response& res, const Error& error);
void send_error(Response& res, int status, const std::string& message);

/// {id, email, firstName, emailVerified}, plus encryptionSalt when `with_salt`.
nlohmann::json account_json(const AccountView& account, bool with_salt);

}  // namespace vespane::server
