#include "runtime/time/Clock.hpp"

#include "runtime/time/Timer.hpp"

namespace rt {

void Clock::scheduleTimer(Time due, std::shared_ptr<Timer> timer, unsigned generation) {
    timers_.push({due, seq_++, std::move(timer), generation});
}

Clock::Due Clock::next(Time soundEnd) const {
    // At equal times: a sound's end first (so a follow-up starts on its sample), then the
    // frame, then timers.
    Due d{Due::Frame, nextFrame_};
    if (soundEnd <= d.at) d = {Due::Sound, soundEnd};
    if (!timers_.empty() && timers_.top().due < d.at) d = {Due::TimerTick, timers_.top().due};
    return d;
}

bool Clock::popTimer(Time at, std::shared_ptr<Timer>& timer, unsigned& generation) {
    if (timers_.empty() || timers_.top().due > at) return false;
    timer = timers_.top().timer;
    generation = timers_.top().generation;
    timers_.pop();
    return true;
}

}  // namespace rt
