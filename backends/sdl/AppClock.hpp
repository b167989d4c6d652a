#pragma once
// The app's clock in a window: real time since the app started, standing still while the
// window is minimised (nobody sees the game, so it waits, and its sound waits with it), and
// leaving out stalls. Window events come in; the sound device is told to pause and go on.

#include <chrono>
#include <cstdint>
#include <functional>

#include "runtime/time/Time.hpp"

namespace sdl {

class AppClock {
public:
    using Steady = std::chrono::steady_clock;

    // `pauseSound(true)` when the window is minimised, `pauseSound(false)` when it is back.
    explicit AppClock(std::function<void(bool paused)> pauseSound) : pauseSound_(std::move(pauseSound)) {}

    void start(Steady::time_point now) { start_ = now; }
    // Follows a window event (an SDL_WindowEventID): minimised, or back (restored, maximised,
    // shown). True when that changed whether the window is minimised.
    bool windowEvent(std::uint8_t event, Steady::time_point now);
    bool minimised() const { return minimised_; }
    // The app's time at `now`; while minimised, the time at which it was minimised.
    rt::Time at(Steady::time_point now) const;
    // Leaves `units` of the app's time out (after a stall: skip ahead instead of racing).
    void skip(rt::Time units);

private:
    std::function<void(bool)> pauseSound_;
    Steady::time_point start_, minimisedAt_;
    Steady::duration left_{};  // minimised or stalled
    bool minimised_ = false;
};

}  // namespace sdl
