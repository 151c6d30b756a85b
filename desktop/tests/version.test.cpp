// Semantic-version precedence as the update check uses it.
#include "update/version.h"

#include <gtest/gtest.h>

namespace vespane::desktop {
namespace {

// The list holds the pairs that a plain text comparison would get wrong: beta.2 before beta.11,
// 2.4.4 before 2.4.10 and 2.5.0 before 10.0.0. A pre-release comes before its own release.
TEST(Version, OrdersByPrecedence) {
    // Each version is lower than the next one.
    const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                             "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                             "1.0.0-rc.1",  "1.0.0",         "2.4.3",
                             "2.4.4-rc.1",  "2.4.4",         "2.4.10",
                             "2.5.0",       "10.0.0"};
    // Compares neighbours in both directions, so a comparison that always answers yes fails too.
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_TRUE(is_newer_version(ordered[i + 1], ordered[i]))
            << ordered[i + 1] << " > " << ordered[i];
        EXPECT_FALSE(is_newer_version(ordered[i], ordered[i + 1]))
            << ordered[i] << " < " << ordered[i + 1];
    }
}

// A leading v is accepted and build metadata doesn't count, so both spellings equal plain 2.4.4.
TEST(Version, EqualVersionsAndBuildMetadataAreNotNewer) {
    EXPECT_FALSE(is_newer_version("2.4.4", "2.4.4"));
    EXPECT_FALSE(is_newer_version("v2.4.4", "2.4.4"));
    EXPECT_FALSE(is_newer_version("2.4.4+build.7", "2.4.4"));
    EXPECT_TRUE(is_newer_version("v2.5.0", "2.4.4"));
}

TEST(Version, PreReleasesAreOfferedOnlyToPreReleases) {
    struct Case {
        const char* offered;
        const char* current;
        bool offered_update;
    };
    // From 2.4.4 the newer 2.4.5-rc.1 is not offered, but from 2.4.5-rc.1 both rc.2 and the
    // release 2.5.0 are.
    const Case cases[] = {
        {"2.5.0", "2.4.4", true},           {"2.4.5-rc.1", "2.4.4", false},
        {"2.4.5-rc.2", "2.4.5-rc.1", true}, {"2.5.0", "2.4.5-rc.1", true},
        {"2.4.4", "2.4.4", false},          {"2.4.5-rc.1", "2.4.5-rc.2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_offered_update(c.offered, c.current), c.offered_update)
            << c.offered << " to " << c.current;
}

TEST(Version, RefusesMalformedVersions) {
    // Among them are leading zeros, empty identifiers, a trailing space and a number too large for
    // 64 bits, which must be refused and not wrap around.
    for (const char* text : {"", "2.5", "2.5.0.1", "02.5.0", "2.5.0-", "2.5.0-01", "2.5.0-a..b",
                             "2.5.0+", "2.5.x", "-1.0.0", "2.5.0 ", "99999999999999999999.0.0"}) {
        EXPECT_FALSE(parse_version(text)) << text;
        // A version that can't be parsed counts as not newer, so a malformed offer leads to no
        // update.
        EXPECT_FALSE(is_newer_version(text, "2.4.4")) << text;
    }
}

}  // namespace
}  // namespace vespane::desktop
