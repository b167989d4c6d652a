#include "backends/common/AudioQueue.hpp"

#include <gtest/gtest.h>

namespace backend {
namespace {

TEST(AudioQueue, KeepsTheQueueBetweenItsMarks) {
    const QueueMarks m;  // low 882, target 2646, high 6615
    const struct {
        std::size_t queued, fresh;
        QueuePlan plan;
    } cases[] = {
        {2646, 735, {0, false, 0}},      // steady: one frame's worth on a healthy queue
        {0, 735, {1911, false, 0}},      // ran dry: silence first, back to the target
        {500, 735, {1411, false, 0}},
        {500, 3000, {0, false, 0}},      // low, but the new frames alone refill it
        {6000, 735, {0, true, 0}},       // device behind: drop the old, keep the new
        {2000, 7350, {0, true, 4704}},   // a burst after a stall: only the newest target
        {0, 0, {2646, false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.queued << " queued, " << c.fresh << " fresh");
        QueuePlan p = planQueue(c.queued, c.fresh, m);
        EXPECT_EQ(p.silence, c.plan.silence);
        EXPECT_EQ(p.clearQueue, c.plan.clearQueue);
        EXPECT_EQ(p.skip, c.plan.skip);
        std::size_t after = (p.clearQueue ? 0 : c.queued) + p.silence + c.fresh - p.skip;
        EXPECT_LE(after, m.high);
    }
}

}  // namespace
}  // namespace backend
