#pragma once
// Sleeping until input may have come or a time has passed. On X the connection's socket is
// watched directly: SDL's own timed wait reads the socket a dozen times over on each call,
// which a window that wakes sixty times a second pays for more than for its painting.

#include <SDL_video.h>

namespace sdl {

class EventWait {
public:
    explicit EventWait(SDL_Window* window);

    // Returns after `ms` milliseconds at the latest, at once if events are waiting, and
    // otherwise as soon as the display sends something. The events stay queued for
    // SDL_PollEvent.
    void wait(int ms);

private:
    void* display_ = nullptr;  // the X display, when the window is on one
    int socket_ = -1;
};

}  // namespace sdl
