#include "backends/headless/WorkerPool.hpp"

#include <algorithm>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TD_POOL_THREADS 0
#else
#define TD_POOL_THREADS 1
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace headless {

namespace {

// Past this many threads a frame's memory traffic, not its arithmetic, sets the pace.
constexpr int kMostThreads = 8;
// More than anyone should ask for: helpers are started up to this many.
constexpr int kMostHelpers = 63;

void runInline(int count, const std::function<void(int)>& task) {
    for (int i = 0; i < count; ++i) task(i);
}

#if TD_POOL_THREADS

class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : helpers_) t.join();
    }

    void run(int count, int threads, const std::function<void(int)>& task) {
        std::unique_lock<std::mutex> caller(callerMutex_, std::try_to_lock);
        if (!caller.owns_lock()) return runInline(count, task);
        Job job{&task, count, {0}};
        const int wanted = std::min({threads - 1, count - 1, kMostHelpers});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (int(helpers_.size()) < wanted) helpers_.emplace_back([this] { serve(); });
            job_ = &job;
            unclaimed_ = wanted;
        }
        wake_.notify_all();
        work(job);
        // Helpers that have not picked the job up by now never will; wait for those that did.
        std::unique_lock<std::mutex> lock(mutex_);
        unclaimed_ = 0;
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    struct Job {
        const std::function<void(int)>* task;
        int count;
        std::atomic<int> next;
    };

    static void work(Job& job) {
        for (int i; (i = job.next.fetch_add(1, std::memory_order_relaxed)) < job.count;) (*job.task)(i);
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || unclaimed_ > 0; });
            if (stopping_) return;
            --unclaimed_;
            ++busy_;
            Job* job = job_;
            lock.unlock();
            work(*job);
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::mutex callerMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> helpers_;
    Job* job_ = nullptr;
    int unclaimed_ = 0, busy_ = 0;
    bool stopping_ = false;
};

#endif

}  // namespace

void runParts(int count, int threads, const std::function<void(int)>& task) {
#if TD_POOL_THREADS
    if (threads > 1 && count > 1) {
        static Pool pool;
        pool.run(count, threads, task);
        return;
    }
#else
    (void)threads;
#endif
    runInline(count, task);
}

int defaultThreads() {
#if TD_POOL_THREADS
    static const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMostThreads);
    return threads;
#else
    return 1;
#endif
}

}  // namespace headless
