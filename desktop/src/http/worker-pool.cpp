// The worker threads and their queue.
#include "http/worker-pool.h"

#include <algorithm>

namespace vespane::desktop {

// Runs queued tasks on a fixed set of threads: post appends under the mutex and wakes one worker,
// run takes the oldest task and calls it outside the lock, and shutdown sets the flag, empties the
// queue and joins.
WorkerPool::WorkerPool(std::size_t threads) {
    threads = std::max<std::size_t>(threads, 1);
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

bool WorkerPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return false;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_tasks.clear();
    }
    // Idle workers must all wake to see the flag, or the joins below would never return.
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Tested before the queue is touched: after shutdown it may be empty, and front()
            // would be undefined.
            if (m_stopping) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        try {
            task();
        } catch (...) {
            // A task's failure must not end the program; tasks report their own errors.
        }
    }
}

}  // namespace vespane::desktop
