// A fixed pool of worker threads: the desktop program's runtime for api_proxy calls and the
// update task, so that none of them runs on the window thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vespane::desktop {

class WorkerPool {
public:
    /// Starts `threads` workers (at least one).
    explicit WorkerPool(std::size_t threads);
    /// Same as `shutdown()`.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues a task; tasks start in the order posted. Returns false (and drops the task) once
    /// the pool is shutting down. A task must not throw: an escaping exception is dropped.
    bool post(std::function<void()> task);

    /// Stops taking tasks, drops those not yet started, and joins the workers after their
    /// running tasks return. Tasks blocked on the network or on the window thread must be
    /// released first (HttpClient::cancel_all, a dialog answered "no"). Idempotent.
    void shutdown();

private:
    void run();

    std::mutex m_mutex;  // guards m_tasks and m_stopping
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;  // owned by the thread that created the pool
};

}  // namespace vespane::desktop
