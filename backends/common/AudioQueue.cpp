#include "backends/common/AudioQueue.hpp"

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

}  // namespace backend
