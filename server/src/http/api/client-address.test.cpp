/*
 * Runs client_address over a table of peers, header values and trusted proxies, and compares the
 * returned text with the expected client. The rows cover an ignored header, a header that is
 * believed, and values that fall back to the peer.
 */
#include "http/api/client-address.h"

#include <gtest/gtest.h>

namespace vespane::server {

TEST(ClientAddress, OnlyTheTrustedProxyNamesTheClient) {
    struct Case {
        const char* peer;
        const char* forwarded;  // null: no header
        const char* trusted;
        const char* client;
    } cases[] = {
        {"10.0.0.9", "203.0.113.5", "", "10.0.0.9"},
        {"10.0.0.9", "203.0.113.5", "10.0.0.1", "10.0.0.9"},
        {"10.0.0.1", "203.0.113.5", "10.0.0.1", "203.0.113.5"},
        {"10.0.0.1", "198.51.100.7, 203.0.113.5", "10.0.0.1", "203.0.113.5"},
        {"10.0.0.1", " 2001:db8::1 ", "10.0.0.1", "2001:db8::1"},
        {"10.0.0.1", "not-an-address", "10.0.0.1", "10.0.0.1"},
        {"10.0.0.1", "203.0.113.5\nforged", "10.0.0.1", "10.0.0.1"},
        {"10.0.0.1", nullptr, "10.0.0.1", "10.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forwarded ? c.forwarded : "(none)");
        std::optional<std::string_view> forwarded;
        // A null entry leaves the optional empty, since building a string_view from a null pointer
        // is undefined.
        if (c.forwarded) forwarded = c.forwarded;
        EXPECT_EQ(client_address(c.peer, forwarded, c.trusted), c.client);
    }
}

}  // namespace vespane::server
