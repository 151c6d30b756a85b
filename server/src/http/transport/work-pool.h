// A fixed set of threads that run posted jobs, with a bounded queue that refuses when full.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vespane::server {

class WorkPool {
public:
    /// Starts `threads` threads; at most `queue_limit` jobs wait beside the running ones. The
    /// threads run at `niceness` (0 to 19): a pool of long CPU-bound jobs set above 0 yields the
    /// processors to the other threads whenever they have work. The last `kept` places of the
    /// queue take only jobs posted with `may_use_kept`.
    WorkPool(size_t threads, size_t queue_limit, int niceness = 0, size_t kept = 0);
    ~WorkPool();  // stop()
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    /// Queues the job, or returns false (and drops it) when the queue is full, or when only the
    /// kept places are free and `may_use_kept` is false.
    [[nodiscard]] bool try_post(std::function<void()> job, bool may_use_kept = true);

    /// Jobs queued or running now.
    size_t pending();

    /// Refuses new jobs, runs those still queued and joins the threads. Idempotent.
    void stop();

private:
    void run(int niceness);

    size_t m_queue_limit;
    size_t m_kept;
    std::mutex m_mutex;  // guards m_jobs, m_running and m_stopping
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;  // the pool's own threads
};

}  // namespace vespane::server
