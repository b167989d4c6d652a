#pragma once
// Sleeping until input may have come or a time has passed, and knowing when SDL needs asking
// for events. On X the connection's socket is watched directly: SDL's own timed wait, and
// each look for events, read the socket several times over, which a window that wakes sixty
// times a second pays for more than for a good part of its painting.

#include <SDL_video.h>

#include <cstdint>

namespace sdl {

class EventWait {
public:
    explicit EventWait(SDL_Window* window);

    // Whether SDL should be asked for events now: something came in since the last time, or
    // a tenth of a second has passed (SDL also keeps time-driven duties in that look).
    bool due();
    // Returns after `ms` milliseconds at the latest, at once if events are waiting, and
    // otherwise as soon as the display sends something. The events stay queued for
    // SDL_PollEvent.
    void wait(int ms);

private:
    bool waiting() const;

    void* display_ = nullptr;  // the X display, when the window is on one
    int socket_ = -1;
    bool arrived_ = true;         // the socket had something, or the wait ended early
    std::uint64_t lookedAt_ = 0;  // SDL's ticks when SDL was last asked
};

}  // namespace sdl
