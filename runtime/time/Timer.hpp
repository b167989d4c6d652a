#pragma once
// A timer on the runtime's clock: ticks every `delay` ms, `repeatCount` times (0: for ever),
// dispatching "timer" on each tick and "timerComplete" after the last. A running timer is kept
// alive by the clock, so nobody needs to hold it.

#include <memory>

#include "runtime/events/EventDispatcher.hpp"
#include "runtime/time/Time.hpp"

namespace rt {

class Timer : public EventDispatcher, public std::enable_shared_from_this<Timer> {
public:
    Timer(double delayMs, int repeatCount = 0);

    void start();
    void stop();
    void reset();  // stops and sets the count back to 0
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delay() const { return delayMs_; }
    int repeatCount() const { return repeatCount_; }

    // Called by the clock when a tick is due.
    void fire(unsigned generation);

protected:
    std::shared_ptr<EventDispatcher> keepAlive() override { return shared_from_this(); }

private:
    void schedule(Time due);
    double delayMs_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    unsigned generation_ = 0;  // stale scheduled ticks carry an older generation
    Time due_ = 0;
};

}  // namespace rt
