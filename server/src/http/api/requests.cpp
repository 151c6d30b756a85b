// Request body parsers.
#include "http/api/requests.h"

#include "domain/sync-records.h"
#include "http/api/flat-json-object.h"
#include "http/api/json-body.h"

namespace vespane::server {

namespace {
// Reads the named text fields of a JSON object body into `out` through `assign`.
template <typename T, typename Assign>
Result<T> parse_fields(const std::string& body, std::initializer_list<const char*> names,
                       Assign assign) {
    // An empty body is an error here, as empty_ok keeps its default of false.
    auto object = parse_json_object(body);
    if (!object) return object.error();
    T out{};
    // Fields are read in the order of names and the first bad one ends the parse: parse_register
    // on {"email":5} reports that firstName is required, not that email must be text.
    for (const char* name : names) {
        auto value = text_field(object.value(), name);
        if (!value) return value.error();
        // The callback picks the member by name, so a name listed by the caller but not compared
        // in its callback would be required and then dropped.
        assign(out, std::string_view(name), std::move(value).value());
    }
    return out;
}

}  // namespace

// Only presence and type are checked: an empty password still gives a request, and members with
// other names are ignored.
Result<RegisterRequest> parse_register(const std::string& body) {
    return parse_fields<RegisterRequest>(body, {"firstName", "email", "password"},
                                         [](auto& r, std::string_view n, std::string v) {
                                             if (n == "firstName") r.first_name = std::move(v);
                                             if (n == "email") r.email = std::move(v);
                                             if (n == "password") r.password = std::move(v);
                                         });
}

Result<LoginRequest> parse_login(const std::string& body) {
    return parse_fields<LoginRequest>(body, {"email", "password"},
                                      [](auto& r, std::string_view n, std::string v) {
                                          if (n == "email") r.email = std::move(v);
                                          if (n == "password") r.password = std::move(v);
                                      });
}

// With a single name the callback has nothing to choose between and ignores its name argument.
Result<NameRequest> parse_name(const std::string& body) {
    return parse_fields<NameRequest>(
        body, {"firstName"},
        [](auto& r, std::string_view, std::string v) { r.first_name = std::move(v); });
}

Result<PasswordRequest> parse_password(const std::string& body) {
    return parse_fields<PasswordRequest>(
        body, {"password"},
        [](auto& r, std::string_view, std::string v) { r.password = std::move(v); });
}

Result<TokenRequest> parse_token(const std::string& body) {
    return parse_fields<TokenRequest>(
        body, {"token"}, [](auto& r, std::string_view, std::string v) { r.token = std::move(v); });
}

Result<EmailRequest> parse_email(const std::string& body) {
    return parse_fields<EmailRequest>(
        body, {"email"}, [](auto& r, std::string_view, std::string v) { r.email = std::move(v); });
}

// When both fields are missing, the error names token, the first in the list.
Result<ResetRequest> parse_reset(const std::string& body) {
    return parse_fields<ResetRequest>(body, {"token", "password"},
                                      [](auto& r, std::string_view n, std::string v) {
                                          if (n == "token") r.token = std::move(v);
                                          if (n == "password") r.password = std::move(v);
                                      });
}

namespace {
// The encrypted form as the pages send it, read without the full parser; nullopt for any other.
std::optional<UploadRequest> read_encrypted_upload(const std::string& body) {
    // The members are views into body, so the values are copied into strings before they go into
    // the request.
    auto members = read_flat_text_object(body);
    if (!members) return std::nullopt;
    UploadRequest request;
    for (const auto& [name, value] : *members) {
        if (name == "encryptedData") request.encrypted_data = std::string(value);
        if (name == "shareData") request.share_data = std::string(value);
    }
    // Plain text members without encryptedData, {} included, are left for parse_upload to read
    // again as a possible plain upload.
    if (!request.encrypted_data) return std::nullopt;
    return request;
}
}  // namespace

// Tries the cheap reader first and falls back to the full parser, which also supplies the error
// texts. {"encryptedData":"QUJD"} ends on the first line; with "shareData":null added it takes the
// long way and is still accepted as encrypted.
Result<UploadRequest> parse_upload(const std::string& body) {
    if (auto request = read_encrypted_upload(body)) return std::move(*request);
    auto object = parse_json_object(body);
    if (!object) return object.error();
    const nlohmann::json& json = object.value();
    UploadRequest request;
    // A value of the wrong type, such as "encryptedData":1, fails the upload here instead of
    // letting it count as a plain one.
    auto encrypted = optional_text_field(json, "encryptedData");
    if (!encrypted) return encrypted.error();
    auto share = optional_text_field(json, "shareData");
    if (!share) return share.error();
    request.encrypted_data = encrypted.value();
    request.share_data = share.value();
    // Presence decides, not content: an empty encryptedData still makes this an encrypted upload,
    // and the plain form is then not looked at.
    if (request.encrypted_data) return request;
    // The whole object is handed over, and a share_data read above stays in the request beside the
    // plain content.
    auto plain = checked_plain_upload(json);
    if (!plain) return plain.error();
    request.plain = std::move(plain).value();
    return request;
}

// The message is required, while name and email may be missing or null but not of another type.
Result<FeedbackRequest> parse_feedback(const std::string& body) {
    auto object = parse_json_object(body);
    if (!object) return object.error();
    auto message = text_field(object.value(), "message");
    if (!message) return message.error();
    auto name = optional_text_field(object.value(), "name");
    if (!name) return name.error();
    auto email = optional_text_field(object.value(), "email");
    if (!email) return email.error();
    // Missing, null and empty all become "", so the result does not tell them apart.
    return FeedbackRequest{message.value(), name.value().value_or(""), email.value().value_or("")};
}

}  // namespace vespane::server
