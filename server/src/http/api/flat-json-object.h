// A fast reader for the one body shape that can be large: a JSON object of plain text members,
// as an encrypted upload is. Anything else is left to the full JSON parser.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vespane::server {

/// Members in the order written; the views point into the body.
using FlatTextObject = std::vector<std::pair<std::string_view, std::string_view>>;

/// The members of `body` when it is a JSON object whose keys and values are all strings that
/// need no escapes (see is_verbatim_json_text), each key once; nullopt for every other body,
/// valid JSON or not, so that the caller then reads it with the full parser.
std::optional<FlatTextObject> read_flat_text_object(std::string_view body);

}  // namespace vespane::server
