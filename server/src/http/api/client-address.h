// The address a request came from, believing X-Forwarded-For only from the trusted proxy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vespane::server {

/// `peer` itself, unless `peer` is `trusted_proxy` (non-empty) and the request carries
/// X-Forwarded-For: then the last address in that header, the one the proxy added. A value
/// that is not an IP address is ignored.
std::string client_address(const std::string& peer, std::optional<std::string_view> forwarded_for,
                           const std::string& trusted_proxy);

}  // namespace vespane::server
