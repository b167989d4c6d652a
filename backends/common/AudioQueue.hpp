#pragma once
// How much of the runtime's mixed sound to hand to the device queue. The mixer renders up to
// the runtime's clock; the queue in front of the device is kept between a low and a high
// mark, so sound lags the game by a steady few tens of milliseconds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/media/Sound.hpp"

namespace backend {

struct QueuePlan {
    std::size_t silence = 0;  // frames of silence to queue first (the queue ran dry)
    bool clearQueue = false;  // the device fell behind: drop what is queued
    std::size_t skip = 0;     // of the new frames, how many to drop from the front
};

struct QueueMarks {
    std::size_t low = 882;      // 20 ms at 44100 Hz
    std::size_t target = 2646;  // 60 ms
    std::size_t high = 6615;    // 150 ms
};

// The plan for `fresh` newly rendered frames with `queued` frames still in the device queue.
QueuePlan planQueue(std::size_t queued, std::size_t fresh, const QueueMarks& marks = {});

// The frames to hand to the device for `plan` (interleaved stereo, into `out`): its silence,
// then what is left of `rendered` after the skipped frames.
void planFrames(const QueuePlan& plan, const std::vector<std::int16_t>& rendered, std::vector<std::int16_t>& out);

// Renders into `out` (interleaved stereo) what the mixer owes up to `clockSample`; returns
// the frame count. After a long stall, what could never be heard in time is rendered and
// dropped rather than handed over.
std::size_t renderDue(rt::Mixer& mixer, std::int64_t clockSample, std::vector<std::int16_t>& out);

}  // namespace backend
