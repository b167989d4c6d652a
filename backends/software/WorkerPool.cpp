#include "backends/software/WorkerPool.hpp"

#include <algorithm>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TD_POOL_THREADS 0
#else
#define TD_POOL_THREADS 1
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace software {

namespace {

void runInline(int count, const std::function<void(int)>& task) {
    for (int i = 0; i < count; ++i) task(i);
}

#if TD_POOL_THREADS

// Past this many threads a frame's memory traffic, not its arithmetic, sets the pace.
constexpr int kMostThreads = 8;
// More than anyone should ask for: helpers are started up to this many.
constexpr int kMostHelpers = 63;

// The parts are split into one run of consecutive parts per thread, and thread k (the caller
// is 0, helper i is i+1) starts on run k each time: a frame drawn band by band finds its rows
// in the cache of the core that drew them the frame before. A thread done with its own run
// takes what is left of the others', so a helper that wakes late delays nobody.
//
// Waking a sleeping thread is the slow part of a short job: tens of microseconds on a virtual
// machine. So no lock is taken on the way in or out. Each helper sleeps on its own word, and
// the helpers wake in a tree: the caller wakes the first three, and each helper wakes two more
// before it starts, so the wakes overlap instead of queueing one behind another. A helper whose
// last job followed the one before within a fraction of a millisecond (frames drawn back to
// back: a replay, a run of screenshots) polls its word for a while before it sleeps; one whose
// jobs come a frame apart, as in play, sleeps at once and costs nothing while it waits.
class Pool {
public:
    ~Pool() {
        stopping_.store(true, std::memory_order_relaxed);
        for (std::size_t i = 0; i < started_; ++i) wake(i, kStop);
        for (std::size_t i = 0; i < started_; ++i) helpers_[i].join();
    }

    void run(int count, int threads, const std::function<void(int)>& task) {
        std::unique_lock<std::mutex> caller(callerMutex_, std::try_to_lock);
        if (!caller.owns_lock()) return runInline(count, task);
        const int helpers = std::min({threads - 1, count - 1, kMostHelpers});
        while (int(started_) < helpers) {
            const std::size_t index = started_;
            helpers_[index] = std::thread([this, index] { serve(index); });
            ++started_;
        }
        // The job is set up before any helper can see its ticket; a helper takes part only
        // while the job is open, counted in `state_`, so that the caller knows when the last
        // one is out of it.
        ++ticket_;
        if (ticket_ == kStop) ticket_ = 1;
        job_.task = &task;
        job_.threads = helpers + 1;
        for (int k = 0; k <= helpers; ++k) {
            job_.next[std::size_t(k)].value.store(int(std::int64_t(count) * k / (helpers + 1)),
                                                  std::memory_order_relaxed);
            job_.end[std::size_t(k)] = int(std::int64_t(count) * (k + 1) / (helpers + 1));
        }
        state_.store(std::uint64_t(ticket_) << 32, std::memory_order_release);
        wakeChildren(-1, helpers, ticket_);
        job_.work(0);
        // Close the job: a helper that has not joined by now never will. Wait for those inside,
        // which are finishing their last part.
        std::uint64_t state = state_.fetch_or(kClosed, std::memory_order_acq_rel) | kClosed;
        auto out = [&] { return ((state = state_.load(std::memory_order_acquire)) & kCount) == 0; };
        if ((state & kCount) != 0 && !pollFor(kLastPartPoll, out)) {
            while ((state & kCount) != 0) {
                state_.wait(state, std::memory_order_acquire);
                state = state_.load(std::memory_order_acquire);
            }
        }
    }

private:
    static constexpr std::uint32_t kStop = 0xFFFFFFFFu;
    static constexpr std::uint64_t kClosed = std::uint64_t(1) << 31;
    static constexpr std::uint64_t kCount = kClosed - 1;
    using Clock = std::chrono::steady_clock;
    // How long the caller polls for the helpers still in a job before it sleeps: longer than
    // the last part of a frame takes.
    static constexpr std::chrono::microseconds kLastPartPoll{200};
    // Jobs this close together count as back to back, and a helper that saw them polls this
    // long for the next one.
    static constexpr std::chrono::microseconds kBackToBack{250}, kNextJobPoll{100};

    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

    // Polls `ready` for up to `budget`: true as soon as it holds.
    template <class Ready>
    static bool pollFor(std::chrono::microseconds budget, Ready ready) {
        const Clock::time_point until = Clock::now() + budget;
        for (;;) {
            for (int i = 0; i < 64; ++i) {
                if (ready()) return true;
                pause();
            }
            if (Clock::now() >= until) return false;
        }
    }

    struct Job {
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
        const std::function<void(int)>* task = nullptr;
        int threads = 0;  // the caller and the helpers woken for the job
        std::array<Counter, kMostHelpers + 1> next;
        std::array<int, kMostHelpers + 1> end{};
    };

    struct alignas(64) Bell {
        std::atomic<std::uint32_t> ticket{0};
    };

    void wake(std::size_t helper, std::uint32_t ticket) {
        bells_[helper].ticket.store(ticket, std::memory_order_release);
        bells_[helper].ticket.notify_one();
    }

    // Helper `index` (the caller is -1) rings the bells of its children in the tree: helpers 0
    // to 2 for the caller, 2i+3 and 2i+4 for helper i.
    void wakeChildren(int index, int helpers, std::uint32_t ticket) {
        const int first = index < 0 ? 0 : 2 * index + 3, last = index < 0 ? 2 : 2 * index + 4;
        for (int child = first; child <= last && child < helpers; ++child) wake(std::size_t(child), ticket);
    }

    void serve(std::size_t index) {
        std::atomic<std::uint32_t>& bell = bells_[index].ticket;
        std::uint32_t served = 0;
        bool backToBack = false;
        Clock::time_point finished;
        for (;;) {
            auto rung = [&] { return bell.load(std::memory_order_acquire) != served; };
            if (!(backToBack && pollFor(kNextJobPoll, rung))) bell.wait(served, std::memory_order_acquire);
            const std::uint32_t ticket = bell.load(std::memory_order_acquire);
            if (ticket == served) continue;
            if (ticket == kStop || stopping_.load(std::memory_order_relaxed)) return;
            served = ticket;
            const Clock::time_point now = Clock::now();
            backToBack = finished != Clock::time_point{} && now - finished < kBackToBack;
            finished = now;
            // Join the job this ticket belongs to, unless it is already closed.
            std::uint64_t state = state_.load(std::memory_order_acquire);
            bool joined = false;
            while (std::uint32_t(state >> 32) == ticket && (state & kClosed) == 0) {
                if (state_.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel)) {
                    joined = true;
                    break;
                }
            }
            if (!joined) continue;
            wakeChildren(int(index), job_.threads - 1, ticket);
            job_.work(int(index) + 1);
            finished = Clock::now();
            state = state_.fetch_sub(1, std::memory_order_acq_rel) - 1;
            if ((state & kCount) == 0) state_.notify_one();
        }
    }

    std::mutex callerMutex_;  // one job at a time
    Job job_;
    std::atomic<std::uint64_t> state_{0};  // the open job's ticket, closed bit, helpers inside it
    std::array<Bell, kMostHelpers> bells_;
    std::array<std::thread, kMostHelpers> helpers_;
    std::size_t started_ = 0;
    std::uint32_t ticket_ = 0;
    std::atomic<bool> stopping_{false};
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

}  // namespace software
