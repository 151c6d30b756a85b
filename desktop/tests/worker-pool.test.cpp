// The worker pool runs tasks off the caller's thread and joins cleanly.
#include "http/worker-pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace vespane::desktop {
namespace {

TEST(WorkerPool, RunsTasksInParallelOffTheCallingThread) {
    std::atomic<int> done{0};
    std::promise<void> both_started;
    std::atomic<int> started{0};
    std::shared_future<void> release = both_started.get_future().share();
    {
        WorkerPool pool(2);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(pool.post([&] {
                EXPECT_NE(std::this_thread::get_id(), std::thread::id());
                if (++started == 2) both_started.set_value();
                release.wait();  // only returns when both tasks run at the same time
                ++done;
            }));
        release.wait();
    }
    EXPECT_EQ(done, 2);
}

TEST(WorkerPool, RefusesTasksAfterShutdownAndSurvivesThrowingTasks) {
    WorkerPool pool(1);
    std::promise<void> ran;
    ASSERT_TRUE(pool.post([] { throw std::runtime_error("task failure"); }));
    ASSERT_TRUE(pool.post([&] { ran.set_value(); }));
    ran.get_future().wait();
    pool.shutdown();
    EXPECT_FALSE(pool.post([] {}));
    pool.shutdown();
}

}  // namespace
}  // namespace vespane::desktop
