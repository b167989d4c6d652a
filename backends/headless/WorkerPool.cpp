#include "backends/headless/WorkerPool.hpp"

#include <algorithm>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TD_POOL_THREADS 0
#else
#define TD_POOL_THREADS 1
#include <atomic>
#include <condition_variable>
#include <cstdint>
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

// The parts are split into one run of consecutive parts per thread, and thread k (the caller
// is 0, helper i is i+1) starts on run k each time: a frame drawn band by band finds its rows
// in the cache of the core that drew them the frame before. A thread done with its own run
// takes what is left of the others', so a helper that wakes late delays nobody.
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
        const int helpers = std::min({threads - 1, count - 1, kMostHelpers});
        Job job(&task, count, helpers + 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (int(helpers_.size()) < helpers) {
                const int index = int(helpers_.size());
                helpers_.emplace_back([this, index] { serve(index); });
            }
            job_ = &job;
            ++generation_;
        }
        wake_.notify_all();
        job.work(0);
        // Helpers that have not joined by now never will; wait for those that did.
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = nullptr;
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    struct Job {
        Job(const std::function<void(int)>* task, int count, int threads)
            : task(task), threads(threads), next(std::size_t(threads)), end(std::size_t(threads)) {
            for (int k = 0; k < threads; ++k) {
                next[std::size_t(k)].value = int(std::int64_t(count) * k / threads);
                end[std::size_t(k)] = int(std::int64_t(count) * (k + 1) / threads);
            }
        }

        // Thread k's own run first, then the rest of every other run.
        void work(int k) {
            for (int step = 0; step < threads; ++step) {
                const std::size_t run = std::size_t((k + step) % threads);
                for (int i; (i = next[run].value.fetch_add(1, std::memory_order_relaxed)) < end[run];) (*task)(i);
            }
        }

        struct alignas(64) Counter {
            std::atomic<int> value{0};
        };
        const std::function<void(int)>* task;
        int threads;
        std::vector<Counter> next;
        std::vector<int> end;
    };

    void serve(int index) {
        std::uint64_t served = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (job_ && generation_ != served); });
            if (stopping_) return;
            served = generation_;
            Job* job = job_;
            if (index + 1 >= job->threads) continue;
            ++busy_;
            lock.unlock();
            job->work(index + 1);
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::mutex callerMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> helpers_;
    Job* job_ = nullptr;
    std::uint64_t generation_ = 0;
    int busy_ = 0;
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
