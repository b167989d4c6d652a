/*
 * Keeps a timer going by having each tick schedule the next in the clock's queue. Stopping leaves
 * the queued entry there; the changed generation makes fire ignore it.
 */
#include "runtime/time/Timer.hpp"

#include "runtime/Runtime.hpp"

namespace rt {

Timer::Timer(double delayMs, int repeatCount)
    : delayMs_(delayMs < 1 ? 1 : delayMs), repeatCount_(repeatCount < 0 ? 0 : repeatCount) {}

void Timer::schedule(Time due) {
    due_ = due;
    Runtime::require().clock().scheduleTimer(due, shared_from_this(), generation_);
}

void Timer::start() {
    if (running_) return;
    if (repeatCount_ && count_ >= repeatCount_) return;
    running_ = true;
    ++generation_;
    schedule(Runtime::require().clock().now() + fromMs(delayMs_));
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    ++generation_;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::fire(unsigned generation) {
    if (!running_ || generation != generation_) return;
    ++count_;
    bool last = repeatCount_ && count_ >= repeatCount_;
    // The next tick counts from the due time, not from now, so late handling adds no drift.
    if (last)
        running_ = false;
    else
        schedule(due_ + fromMs(delayMs_));
    // Listeners may drop the last outside reference, so hold the timer until both dispatches are
    // done.
    auto keep = shared_from_this();
    dispatchEvent(Event(events::TIMER));
    if (last) dispatchEvent(Event(events::TIMER_COMPLETE));
}

}  // namespace rt
