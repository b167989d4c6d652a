#include "backends/sdl/EventWait.hpp"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <SDL_timer.h>

#ifdef TD_SDL_HAVE_X11
#include <X11/Xlib.h>
#include <poll.h>
#endif

namespace sdl {

namespace {
constexpr std::uint64_t kLookAtLeastMs = 100;
}  // namespace

EventWait::EventWait(SDL_Window* window) {
#ifdef TD_SDL_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
        socket_ = ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
}

bool EventWait::waiting() const {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
#ifdef TD_SDL_HAVE_X11
    // Events already read from the socket (while waiting for a reply, say) are not on it
    // any more.
    if (display_ && XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0) return true;
#endif
    return false;
}

bool EventWait::due() {
    const std::uint64_t now = SDL_GetTicks64();
    if (socket_ >= 0 && !arrived_ && now - lookedAt_ < kLookAtLeastMs && !waiting()) return false;
    arrived_ = false;
    lookedAt_ = now;
    return true;
}

void EventWait::wait(int ms) {
    // Without a wait nobody watched the socket: it may hold anything.
    if (ms <= 0 || waiting()) {
        arrived_ = true;
        return;
    }
#ifdef TD_SDL_HAVE_X11
    if (socket_ >= 0) {
        // Requests still held must reach the server before the wait.
        XFlush(static_cast<Display*>(display_));
        pollfd socket{socket_, POLLIN, 0};
        if (poll(&socket, 1, ms) != 0) arrived_ = true;  // something came, or a signal
        return;
    }
#endif
    SDL_WaitEventTimeout(nullptr, ms);
}

}  // namespace sdl
