#include "formats/ParserThreads.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include <pthread.h>

namespace ParserThreads {
namespace {

struct Job
{
    std::function<void()> work;
    bool done = false; // under the pool's mutex
};

class Pool
{
public:
    // Never destroyed: its threads may still be parsing when the program
    // ends, and they use it until they are gone.
    static Pool &shared()
    {
        static Pool *const pool = new Pool;
        return *pool;
    }

    bool run(std::function<void()> work, std::chrono::steady_clock::time_point deadline)
    {
        const auto job = std::make_shared<Job>(Job{std::move(work)});
        std::unique_lock lock(m_mutex);
        if (m_idle > 0)
            --m_idle; // that thread takes the job
        else if (!startThread())
            return false;
        m_jobs.push_back(job);
        m_wake.notify_one();
        return m_finished.wait_until(lock, deadline, [&job] { return job->done; });
    }

private:
    Pool() = default;

    bool startThread()
    {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            return false;
        pthread_t thread{};
        const bool started = pthread_attr_setstacksize(&attributes, stackSize) == 0
            && pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0
            && pthread_create(&thread, &attributes, &Pool::serve, this) == 0;
        pthread_attr_destroy(&attributes);
        if (started)
            pthread_setname_np(thread, threadName);
        return started;
    }

    static void *serve(void *self)
    {
        static_cast<Pool *>(self)->serve();
        return nullptr;
    }

    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            const std::shared_ptr<Job> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job->work();
            lock.lock();
            // Free for the next job before the caller hears of this one, so
            // that a caller's next parse finds this thread idle.
            ++m_idle;
            job->done = true;
            m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;     // a job came
    std::condition_variable m_finished; // a job is done
    std::deque<std::shared_ptr<Job>> m_jobs;
    int m_idle = 0; // threads waiting for a job that none has been promised
};

} // namespace

bool run(std::function<void()> work, std::chrono::steady_clock::time_point deadline)
{
    return Pool::shared().run(std::move(work), deadline);
}

} // namespace ParserThreads
