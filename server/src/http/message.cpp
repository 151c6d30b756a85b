// Header look-up of requests and answers.
#include "http/message.h"

#include <algorithm>

#include "vespane/ascii-text.h"

namespace vespane::server {

namespace {
bool same_name(std::string_view a, std::string_view b) {
    // The size check must come first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

// The result is a view into the stored value, so it holds only until that header is changed or the
// list is modified or destroyed.
std::optional<std::string_view> find_header(
    const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name) {
    for (const auto& [key, value] : headers)
        if (same_name(key, name)) return std::string_view(value);
    return std::nullopt;
}
}  // namespace

std::optional<std::string_view> Request::header(std::string_view name) const {
    return find_header(headers, name);
}

std::optional<std::string_view> Response::header(std::string_view name) const {
    return find_header(headers, name);
}

// Replaces the first match without regard to case and keeps the name's earlier spelling: setting
// "content-type" after "Content-Type" changes only the value. A second value for one name
// therefore cannot be added this way.
void Response::set_header(std::string name, std::string value) {
    for (auto& [key, current] : headers) {
        if (same_name(key, name)) {
            current = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace vespane::server
