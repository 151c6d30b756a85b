// Reading JSON request bodies field by field, with texts that say what is wrong.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vespane/result.h"

namespace vespane::server {

/// Nesting deeper than this is refused: no request form needs more than a few levels.
inline constexpr int kMaxJsonDepth = 32;

/// The body as a JSON object; an empty body counts as {} when `empty_ok`. Arrays and objects
/// nested deeper than kMaxJsonDepth are refused before parsing, at the first level too deep.
/// Time is linear in the body's size.
Result<nlohmann::json> parse_json_object(const std::string& body, bool empty_ok = false);

/// A required text field.
Result<std::string> text_field(const nlohmann::json& object, const char* name);

/// An optional text field: missing or null gives nothing.
Result<std::optional<std::string>> optional_text_field(const nlohmann::json& object,
                                                       const char* name);

}  // namespace vespane::server
