// JSON body parsing with field type checks.
#include "http/api/json-body.h"

#include <string_view>

namespace vespane::server {

namespace {
// Whether arrays and objects nest deeper than `limit` anywhere in `body`, valid JSON or not.
// One pass that stops at the first level too deep: the parser's own depth callback rescans a
// parent after each child it closes, which makes an array of many small objects quadratic.
bool nests_deeper_than(std::string_view body, int limit) {
    int depth = 0;
    bool in_text = false;
    bool escaped = false;
    for (char c : body) {
        if (in_text) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_text = false;
            continue;
        }
        if (c == '"') in_text = true;
        if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        }
        if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return false;
}
}  // namespace

Result<nlohmann::json> parse_json_object(const std::string& body, bool empty_ok) {
    if (body.empty() && empty_ok) return nlohmann::json::object();
    if (nests_deeper_than(body, kMaxJsonDepth))
        return Error{"Invalid request: the body is nested too deeply"};
    auto parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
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
