/*
 * Turns steady clock readings into app time by taking off the start and one running total, left_,
 * which gathers both minimised spells and skipped stalls.
 */
#include "backends/sdl/AppClock.hpp"

#include <SDL_video.h>

namespace sdl {

bool AppClock::windowEvent(std::uint8_t event, Steady::time_point now) {
    bool minimise = event == SDL_WINDOWEVENT_MINIMIZED;
    bool back = event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_MAXIMIZED || event == SDL_WINDOWEVENT_SHOWN;
    // A repeated minimise event must not move minimisedAt_, or the time already spent hidden would
    // count as played.
    if (minimise && !minimised_) {
        minimised_ = true;
        minimisedAt_ = now;
        if (pauseSound_) pauseSound_(true);
        return true;
    }
    if (back && minimised_) {
        minimised_ = false;
        // Minimised at 10 s and back at 25 s adds 15 s, so at() goes on from 10 s without a jump.
        left_ += now - minimisedAt_;
        if (pauseSound_) pauseSound_(false);
        return true;
    }
    return false;
}

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}  // namespace

rt::Time AppClock::at(Steady::time_point now) const {
    std::int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>((minimised_ ? minimisedAt_ : now) - start_ - left_).count();
    // Whole seconds apart, so that a window open for days does not overflow.
    return ns / kNsPerSecond * rt::kUnitsPerSecond + ns % kNsPerSecond * rt::kUnitsPerSecond / kNsPerSecond;
}

// Raising left_ sets at() back by `units`, so frames missed in a stall are no longer due.
void AppClock::skip(rt::Time units) {
    left_ += std::chrono::nanoseconds(units / rt::kUnitsPerSecond * kNsPerSecond +
                                      units % rt::kUnitsPerSecond * kNsPerSecond / rt::kUnitsPerSecond);
}

}  // namespace sdl
