/*
 * Drives the limiter with a clock moved by hand, so that window ends are tested to the millisecond
 * without waiting. Each test builds its own clock and limiter and uses small limits, so a few
 * calls reach the refusal. Together they cover the end of a window, reading without counting,
 * undoing events and a clock that runs backwards.
 */
#include "domain/support/rate-limiter.h"

#include <gtest/gtest.h>

namespace vespane::server {

namespace {
// The limiter keeps a reference to the clock, so a change to `now` takes effect at its next call.
struct ManualClock : Clock {
    int64_t now = 1'000'000;
    int64_t now_ms() const override { return now; }
};
}  // namespace

TEST(RateLimiter, RefusesOverTheLimitUntilTheWindowEnds) {
    ManualClock clock;
    RateLimiter limiter(clock);
    RateLimit limit{3, 60'000};
    EXPECT_TRUE(limiter.take("k", limit));
    EXPECT_TRUE(limiter.take("k", limit));
    EXPECT_TRUE(limiter.take("k", limit));
    EXPECT_FALSE(limiter.take("k", limit));
    EXPECT_TRUE(limiter.take("other", limit)) << "keys are counted apart";
    // One millisecond short of the end: 59999 is still less than 60000.
    clock.now += 59'999;
    EXPECT_FALSE(limiter.take("k", limit));
    clock.now += 1;
    EXPECT_TRUE(limiter.take("k", limit));
}

TEST(RateLimiter, PeekTellsTheCountAndTheTimeLeftWithoutCounting) {
    ManualClock clock;
    RateLimiter limiter(clock);
    RateLimit limit{3, 60'000};
    EXPECT_EQ(limiter.peek("k", limit).count, 0);
    EXPECT_TRUE(limiter.take("k", limit));
    clock.now += 10'000;
    EXPECT_TRUE(limiter.take("k", limit));
    auto state = limiter.peek("k", limit);
    EXPECT_EQ(state.count, 2);
    // The window runs from the first event, not the latest: 1000000 + 60000 - 1010000 = 50000.
    EXPECT_EQ(state.remaining_ms, 50'000);
    EXPECT_EQ(limiter.peek("k", limit).count, 2) << "peeking counts nothing";
    clock.now += 50'000;
    EXPECT_EQ(limiter.peek("k", limit).count, 0) << "the window has ended";
    EXPECT_EQ(limiter.peek("k", limit).remaining_ms, 0);
}

TEST(RateLimiter, GiveBackReturnsOneEventAndClearForgetsThem) {
    ManualClock clock;
    RateLimiter limiter(clock);
    RateLimit limit{2, 60'000};
    EXPECT_TRUE(limiter.take("k", limit));
    EXPECT_TRUE(limiter.take("k", limit));
    // The count goes from 2 to 1, leaving room for exactly one more event.
    limiter.give_back("k");
    EXPECT_TRUE(limiter.take("k", limit));
    EXPECT_FALSE(limiter.take("k", limit));
    limiter.clear("k");
    EXPECT_TRUE(limiter.take("k", limit));
    limiter.give_back("unknown");
}

TEST(RateLimiter, AClockThatGoesBackStartsANewWindow) {
    ManualClock clock;
    RateLimiter limiter(clock);
    RateLimit limit{1, 60'000};
    EXPECT_TRUE(limiter.take("k", limit));
    // Now 990000, before the window's start at 1000000.
    clock.now -= 10'000;
    EXPECT_TRUE(limiter.take("k", limit));
}

}  // namespace vespane::server
