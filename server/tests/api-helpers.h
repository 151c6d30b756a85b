// Shared steps of the API tests: registering, verifying, signing in.
#pragma once

#include <gtest/gtest.h>

#include "server-process.h"

namespace vespane::server::testing {

inline nlohmann::json account_body(const std::string& email,
                                   const std::string& password = "password123",
                                   const std::string& first_name = "Anna") {
    return {{"firstName", first_name}, {"email", email}, {"password", password}};
}

/// Registers through the API and returns the answer's JSON; the browser keeps the session.
inline nlohmann::json register_user(Browser& browser, const std::string& email,
                                    const std::string& password = "password123") {
    auto res = browser.post_json("/api/auth/register", account_body(email, password));
    EXPECT_TRUE(res && res->status == 201) << (res ? res->body : "no answer");
    return json_of(res);
}

inline void expect_error(const httplib::Result& res, int status, const std::string& text = "") {
    ASSERT_TRUE(res) << "no answer";
    EXPECT_EQ(res->status, status) << res->body;
    auto body = json_of(res);
    ASSERT_TRUE(body.is_object() && body["error"].is_string()) << res->body;
    if (!text.empty()) {
        EXPECT_EQ(body["error"], text);
    }
}

}  // namespace vespane::server::testing
