// Worker threads over one bounded queue.
#include "http/transport/work-pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace vespane::server {

WorkPool::WorkPool(size_t threads, size_t queue_limit, int niceness, size_t kept)
    : m_queue_limit(queue_limit), m_kept(std::min(kept, queue_limit)) {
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

bool WorkPool::try_post(std::function<void()> job, bool may_use_kept) {
    {
        std::lock_guard lock(m_mutex);
        size_t limit = may_use_kept ? m_queue_limit : m_queue_limit - m_kept;
        if (m_stopping || m_jobs.size() >= limit) return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

size_t WorkPool::pending() {
    std::lock_guard lock(m_mutex);
    return m_jobs.size() + m_running;
}

void WorkPool::run(int niceness) {
    // On Linux a thread id names one thread, so this lowers only the pool's own threads. Raising
    // niceness needs no privilege; should it fail, the pool runs at the normal priority.
    if (niceness > 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        ++m_running;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        --m_running;
    }
}

}  // namespace vespane::server
