// JSON body parsing with field type checks.
#include "http/api/json-body.h"

namespace vespane::server {

Result<nlohmann::json> parse_json_object(const std::string& body, bool empty_ok) {
    if (body.empty() && empty_ok) return nlohmann::json::object();
    bool too_deep = false;
    auto limit_depth = [&too_deep](int depth, nlohmann::json::parse_event_t event,
                                   nlohmann::json&) {
        bool opens = event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) too_deep = true;
        return !too_deep;
    };
    auto parsed = nlohmann::json::parse(body, limit_depth, /*allow_exceptions=*/false);
    if (too_deep) return Error{"Invalid request: the body is nested too deeply"};
    if (parsed.is_discarded()) return Error{"Invalid request: the body is not valid JSON"};
    if (!parsed.is_object()) return Error{"Invalid request: the body must be a JSON object"};
    return parsed;
}

Result<std::string> text_field(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return Error{std::string("Invalid request: ") + name + " is required"};
    if (!it->is_string()) return Error{std::string("Invalid request: ") + name + " must be text"};
    return it->get<std::string>();
}

Result<std::optional<std::string>> optional_text_field(const nlohmann::json& object,
                                                       const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::optional<std::string>();
    if (!it->is_string()) return Error{std::string("Invalid request: ") + name + " must be text"};
    return std::optional<std::string>(it->get<std::string>());
}

}  // namespace vespane::server
