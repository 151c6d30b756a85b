/*
 * Checks the two time texts against fixed instants, among them the epoch itself, a leap day and
 * one millisecond before 1970, where rounding toward zero would give the wrong second.
 */
#include "domain/support/iso-time.h"

#include <gtest/gtest.h>

namespace vespane::server {

TEST(IsoTime, WritesUtcWithMillisecondsAndZ) {
    struct Case {
        int64_t ms;
        const char* iso;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1736067787042, "2025-01-05T09:03:07.042Z"},
        {951782400999, "2000-02-29T00:00:00.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(iso_time(c.ms), c.iso) << c.ms;
}

TEST(IsoTime, MailDateUsesEnglishNamesAndUtc) {
    EXPECT_EQ(mail_date(1736067787042), "Sun, 05 Jan 2025 09:03:07 +0000");
}

}  // namespace vespane::server
