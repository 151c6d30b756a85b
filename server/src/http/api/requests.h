// Turns request bodies into the domain's plain request structs.
#pragma once

#include <string>

#include "domain/accounts.h"
#include "domain/feedback.h"
#include "domain/sync-copies.h"
#include "vespane/result.h"

namespace vespane::server {

struct TokenRequest {
    std::string token;
};

struct PasswordRequest {
    std::string password;
};

struct ResetRequest {
    std::string token;
    std::string password;
};

struct NameRequest {
    std::string first_name;
};

struct EmailRequest {
    std::string email;
};

Result<RegisterRequest> parse_register(const std::string& body);
Result<LoginRequest> parse_login(const std::string& body);
Result<NameRequest> parse_name(const std::string& body);
Result<PasswordRequest> parse_password(const std::string& body);
Result<TokenRequest> parse_token(const std::string& body);
Result<EmailRequest> parse_email(const std::string& body);
Result<ResetRequest> parse_reset(const std::string& body);
/// Encrypted form (encryptedData, optional shareData) or plain form (observations and cycles as
/// lists, settings an object or null).
Result<UploadRequest> parse_upload(const std::string& body);
Result<FeedbackRequest> parse_feedback(const std::string& body);

}  // namespace vespane::server
