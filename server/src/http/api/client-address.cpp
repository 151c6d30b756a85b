// X-Forwarded-For from a trusted proxy.
#include "http/api/client-address.h"

#include <boost/asio/ip/address.hpp>

namespace vespane::server {

// Each check that fails gives back peer itself, so the result is the socket's address or a parsed
// one.
std::string client_address(const std::string& peer, std::optional<std::string_view> forwarded_for,
                           const std::string& trusted_proxy) {
    if (trusted_proxy.empty() || peer != trusted_proxy || !forwarded_for) return peer;
    std::string_view list = *forwarded_for;
    size_t comma = list.rfind(',');
    std::string_view last = comma == std::string_view::npos ? list : list.substr(comma + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(std::string(last), ec);
    if (ec) return peer;
    // Printing the parsed address gives one spelling: 2001:DB8:0::1 becomes 2001:db8::1.
    return address.to_string();
}

}  // namespace vespane::server
