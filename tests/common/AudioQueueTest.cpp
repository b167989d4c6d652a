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

// What goes to the device is the plan's silence, then the newest rendered frames exactly as
// the mixer made them: whole frames, left and right in their places.
TEST(AudioQueue, HandsTheDeviceTheNewestMixedFramesWithTheirChannelsInPlace) {
    const struct {
        std::size_t queued, fresh;
        const char* what;
    } cases[] = {{2000, 7351, "a burst after a stall, an odd count"},
                 {500, 735, "low"},
                 {0, 735, "ran dry"},
                 {2646, 735, "steady"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int16_t> rendered;
        for (std::size_t i = 0; i < c.fresh; ++i) {
            rendered.push_back(std::int16_t(i));       // left
            rendered.push_back(std::int16_t(-1 - i));  // right
        }
        QueuePlan plan = planQueue(c.queued, c.fresh);
        std::vector<std::int16_t> out;
        planFrames(plan, rendered, out);
        ASSERT_EQ(out.size(), (plan.silence + c.fresh - plan.skip) * 2);
        for (std::size_t i = 0; i < plan.silence * 2; ++i) ASSERT_EQ(out[i], 0) << "silence at " << i;
        for (std::size_t f = 0; f < c.fresh - plan.skip; ++f) {
            std::size_t at = (plan.silence + f) * 2, from = (plan.skip + f) * 2;
            ASSERT_EQ(out[at], rendered[from]) << "left of frame " << f;
            ASSERT_EQ(out[at + 1], rendered[from + 1]) << "right of frame " << f;
        }
    }
    EXPECT_GT(planQueue(2000, 7351).skip, 0u) << "the burst trims the front";
}

}  // namespace
}  // namespace backend
