#include "backends/common/AudioQueue.hpp"

#include <algorithm>

namespace backend {

QueuePlan planQueue(std::size_t queued, std::size_t fresh, const QueueMarks& m) {
    QueuePlan plan;
    if (queued + fresh > m.high) {
        // Keep only the newest `target` frames, so sound catches up with the game at once.
        plan.clearQueue = true;
        plan.skip = fresh > m.target ? fresh - m.target : 0;
        return plan;
    }
    if (queued < m.low && queued + fresh < m.target) plan.silence = m.target - queued - fresh;
    return plan;
}

void planFrames(const QueuePlan& plan, const std::vector<std::int16_t>& rendered, std::vector<std::int16_t>& out) {
    out.assign(plan.silence * 2, 0);
    std::size_t from = std::min(plan.skip * 2, rendered.size());
    out.insert(out.end(), rendered.begin() + std::ptrdiff_t(from), rendered.end());
}

std::size_t renderDue(rt::Mixer& mixer, std::int64_t clockSample, std::vector<std::int16_t>& out) {
    // More than this at once only comes after a long stall.
    constexpr std::int64_t kMaxRender = rt::kSampleRate;
    std::int64_t due = clockSample - mixer.renderPosition();
    if (due <= 0) return 0;
    while (due > kMaxRender) {
        out.resize(std::size_t(kMaxRender) * 2);
        mixer.render(out.data(), std::size_t(kMaxRender));
        due -= kMaxRender;
    }
    out.resize(std::size_t(due) * 2);
    mixer.render(out.data(), std::size_t(due));
    return std::size_t(due);
}

}  // namespace backend
