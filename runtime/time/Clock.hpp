#pragma once
// The runtime's clock: frame ticks, timers and sound ends in time order.
// It never reads a real clock: the backend says how far time has gone.

#include <functional>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "runtime/time/Time.hpp"

namespace rt {

class Timer;

class Clock {
public:
    Time now() const { return now_; }
    Time nextFrame() const { return nextFrame_; }
    std::int64_t frameCount() const { return frames_; }

    void scheduleTimer(Time due, std::shared_ptr<Timer> timer, unsigned generation);
    // Work to run at the start of the next frame tick, so that what is on show now is drawn
    // first (loading a module takes at least one frame).
    void atNextFrame(std::function<void()> task) { frameTasks_.push_back(std::move(task)); }
    std::vector<std::function<void()>> takeFrameTasks() { return std::exchange(frameTasks_, {}); }

    // What is due next: the earliest of a frame, a timer and `soundEnd`.
    struct Due {
        enum Kind { Frame, Sound, TimerTick } kind;
        Time at;
    };
    Due next(Time soundEnd) const;

    // Moves the clock (only forwards) and hands out what is due.
    void setNow(Time t) { now_ = t; }
    void frameDone() {
        ++frames_;
        nextFrame_ += kFrameUnits;
    }
    bool popTimer(Time at, std::shared_ptr<Timer>& timer, unsigned& generation);

private:
    struct Entry {
        Time due;
        std::uint64_t seq;
        std::shared_ptr<Timer> timer;
        unsigned generation;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    Time now_ = 0, nextFrame_ = 0;
    std::int64_t frames_ = 0;
    std::uint64_t seq_ = 0;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> timers_;
    std::vector<std::function<void()>> frameTasks_;
};

}  // namespace rt
