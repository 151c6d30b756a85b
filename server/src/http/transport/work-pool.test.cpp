/*
 * Fills a one-thread pool with a four-place queue, two of them kept, to see which jobs are
 * refused. The running job blocks on a shared future, so the queue can't drain during the checks.
 */
#include "http/transport/work-pool.h"

#include <gtest/gtest.h>

#include <future>

namespace vespane::server {

TEST(WorkPool, KeptPlacesOfTheQueueTakeOnlyJobsAllowedThem) {
    WorkPool pool(1, 4, 0, 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    ASSERT_TRUE(pool.try_post([&] {
        started.set_value();
        released.wait();
    }));
    // Once the job has started it no longer takes a queue place, so the counts below are exact.
    started.get_future().wait();
    auto wait_job = [released] { released.wait(); };

    EXPECT_TRUE(pool.try_post(wait_job, false));
    EXPECT_TRUE(pool.try_post(wait_job, false));
    EXPECT_FALSE(pool.try_post(wait_job, false)) << "only the kept places are free";
    EXPECT_TRUE(pool.try_post(wait_job, true));
    EXPECT_TRUE(pool.try_post(wait_job, true));
    EXPECT_FALSE(pool.try_post(wait_job, true)) << "the queue is full";
    EXPECT_EQ(pool.pending(), 5u) << "one running, four queued";
    // Must come before stop(), which joins the thread that is waiting for this.
    release.set_value();
    pool.stop();
    EXPECT_EQ(pool.pending(), 0u);
}

}  // namespace vespane::server
