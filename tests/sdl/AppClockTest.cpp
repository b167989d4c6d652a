/*
 * Drives the app's clock with hand-made steady-clock times, so no test waits for real time to
 * pass. A table of window events checks three results together: what each event returns, the
 * pauses sent to the callback, and the app time read afterwards. A second test takes a stall out
 * by hand and reads the time far into a long run. In both, the clock is started first, and the
 * expected times count from that start.
 */
#include "backends/sdl/AppClock.hpp"

#include <SDL_video.h>
#include <gtest/gtest.h>

#include <vector>

namespace sdl {
namespace {

using Steady = AppClock::Steady;
using std::chrono::milliseconds;

// Window events at times after the start go in; out come the sound device's pauses and the
// app's time, which stands still while the window is minimised.
TEST(AppClock, StandsStillAndPausesTheSoundWhileMinimised) {
    struct Event {
        std::uint8_t type;
        int atMs;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        int askedAtMs;
        int appMs;  // the app's time then
        // The exact sequence of callback values, so a repeated minimise must not add a second
        // true.
        std::vector<bool> pauses;
    } cases[] = {
        {"minimised for 5 s, then restored", {{SDL_WINDOWEVENT_MINIMIZED, 1000}, {SDL_WINDOWEVENT_RESTORED, 6000}}, 7000,
         2000, {true, false}},
        {"still minimised", {{SDL_WINDOWEVENT_MINIMIZED, 1000}}, 9000, 1000, {true}},
        {"minimised twice, back by being shown",
         {{SDL_WINDOWEVENT_HIDDEN, 1000}, {SDL_WINDOWEVENT_MINIMIZED, 1000}, {SDL_WINDOWEVENT_MINIMIZED, 2000},
          {SDL_WINDOWEVENT_SHOWN, 4000}},
         5000, 2000, {true, false}},
        {"minimised, back maximised", {{SDL_WINDOWEVENT_MINIMIZED, 1000}, {SDL_WINDOWEVENT_MAXIMIZED, 3000}}, 4000, 2000,
         {true, false}},
        {"twice minimised and restored",
         {{SDL_WINDOWEVENT_MINIMIZED, 1000}, {SDL_WINDOWEVENT_RESTORED, 2000}, {SDL_WINDOWEVENT_MINIMIZED, 3000},
          {SDL_WINDOWEVENT_RESTORED, 5000}},
         6000, 3000, {true, false, true, false}},
        {"events that are not minimising",
         {{SDL_WINDOWEVENT_RESTORED, 500}, {SDL_WINDOWEVENT_SHOWN, 600}, {SDL_WINDOWEVENT_EXPOSED, 1000},
          {SDL_WINDOWEVENT_FOCUS_LOST, 1500}, {SDL_WINDOWEVENT_HIDDEN, 2000}, {SDL_WINDOWEVENT_LEAVE, 2500}},
         3000, 3000, {}},
    };
    // Far from zero, so a clock that forgot to subtract its start would fail every case.
    const Steady::time_point start{std::chrono::hours(100)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> pauses;
        AppClock clock([&](bool paused) { pauses.push_back(paused); });
        clock.start(start);
        bool minimised = false;
        for (const Event& e : c.events) {
            bool changed = clock.windowEvent(e.type, start + milliseconds(e.atMs));
            // The return value must say whether this event flipped the state: in the third case,
            // the minimise at 2000 returns false and the stop still counts from 1000, giving 5000
            // - 3000 = 2000.
            EXPECT_EQ(changed, clock.minimised() != minimised) << int(e.type);
            minimised = clock.minimised();
        }
        EXPECT_EQ(pauses, c.pauses);
        // The emptiness check comes first because back() on an empty vector is undefined.
        EXPECT_EQ(clock.minimised(), !c.pauses.empty() && c.pauses.back());
        EXPECT_EQ(clock.at(start + milliseconds(c.askedAtMs)), rt::Time(c.appMs) * rt::kUnitsPerMs);
    }
}

TEST(AppClock, LeavesStallsOutAndKeepsCountingForDays) {
    AppClock clock(nullptr);
    const Steady::time_point start{std::chrono::hours(5)};
    clock.start(start);
    clock.skip(rt::kUnitsPerSecond / 2);
    EXPECT_EQ(clock.at(start + milliseconds(3000)), rt::Time(2500) * rt::kUnitsPerMs);
    // Thirty days in: far past where nanoseconds times units would overflow.
    auto days = std::chrono::hours(24 * 30);
    // The extra 500 ms cancels the half second skipped above, leaving exactly 2,592,000 seconds.
    EXPECT_EQ(clock.at(start + days + milliseconds(500)),
              rt::Time(std::chrono::duration_cast<std::chrono::seconds>(days).count()) * rt::kUnitsPerSecond);
}

}  // namespace
}  // namespace sdl
