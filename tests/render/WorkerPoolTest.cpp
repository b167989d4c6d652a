// The render threads' pool: every part of a job runs once and is done, its writes seen by the
// caller, when runParts returns; whatever the split, back to back, or with several callers.
// The tsan preset runs these under ThreadSanitizer, where a part's plain writes read by the
// caller show any missing ordering.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "backends/software/WorkerPool.hpp"

namespace {

// Runs a job of `count` parts on `threads` threads; each part writes its own slot with plain
// stores. True when every slot holds its part's value once the call has returned.
bool runsWhole(int count, int threads, int round = 0) {
    std::vector<int> slots(std::size_t(count), -1);
    std::vector<int> runs(std::size_t(count), 0);
    software::runParts(count, threads, [&](int i) {
        slots[std::size_t(i)] = i * 7 + round;
        ++runs[std::size_t(i)];
    });
    for (int i = 0; i < count; ++i)
        if (slots[std::size_t(i)] != i * 7 + round || runs[std::size_t(i)] != 1) return false;
    return true;
}

TEST(WorkerPool, EveryPartRunsOnceAndIsDoneOnReturnWhateverTheSplit) {
    struct Case {
        int count, threads;
    };
    // No parts; one; fewer parts than threads; one thread; an uneven split; more threads than
    // the pool ever starts.
    const Case cases[] = {{0, 4}, {1, 8}, {3, 8}, {100, 1}, {101, 4}, {1000, 64}, {37, 500}};
    for (const Case& c : cases) EXPECT_TRUE(runsWhole(c.count, c.threads)) << c.count << " parts on " << c.threads;
}

// Jobs that follow each other at once, as in a replay: the helpers poll between them, and each
// new job must not be taken for the one before.
TEST(WorkerPool, JobsBackToBackEachRunWhole) {
    for (int round = 0; round < 2000; ++round)
        ASSERT_TRUE(runsWhole(1 + round % 17, 2 + round % 5, round)) << "job " << round;
}

// One caller has the helpers; the others, finding the pool busy, run their jobs themselves.
TEST(WorkerPool, CallersOnSeveralThreadsEachGetTheirWholeJob) {
    std::vector<int> whole(4, 0);
    std::vector<std::thread> callers;
    for (std::size_t k = 0; k < whole.size(); ++k)
        callers.emplace_back([&, k] {
            int ok = 0;
            for (int round = 0; round < 300; ++round) ok += runsWhole(50 + int(k), 4, round) ? 1 : 0;
            whole[k] = ok;
        });
    for (std::thread& t : callers) t.join();
    for (std::size_t k = 0; k < whole.size(); ++k) EXPECT_EQ(whole[k], 300) << "caller " << k;
}

}  // namespace
