// Worker threads over one bounded queue.
#include "http/transport/work-pool.h"

#include <sys/resource.h>
#include <unistd.h>

namespace vespane::server {

WorkPool::WorkPool(size_t threads, size_t queue_limit, int niceness) : m_queue_limit(queue_limit) {
    for (size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this, niceness] { run(niceness); });
}

WorkPool::~WorkPool() { stop(); }

void WorkPool::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        if (thread.joinable()) thread.join();
}

bool WorkPool::try_post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_jobs.size() >= m_queue_limit) return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void WorkPool::run(int niceness) {
    // On Linux a thread id names one thread, so this lowers only the pool's own threads. Raising
    // niceness needs no privilege; should it fail, the pool runs at the normal priority.
    if (niceness > 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

}  // namespace vespane::server
