#include "backends/sdl/EventWait.hpp"

#include <SDL_events.h>
#include <SDL_syswm.h>

#ifdef TD_SDL_HAVE_X11
#include <X11/Xlib.h>
#include <poll.h>
#endif

namespace sdl {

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

void EventWait::wait(int ms) {
    if (ms <= 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
#ifdef TD_SDL_HAVE_X11
    if (socket_ >= 0) {
        auto* display = static_cast<Display*>(display_);
        // Events already read from the socket (while waiting for a reply, say) are not on it
        // any more, and requests still held must reach the server before the wait.
        if (XEventsQueued(display, QueuedAlready) > 0) return;
        XFlush(display);
        pollfd socket{socket_, POLLIN, 0};
        poll(&socket, 1, ms);
        return;
    }
#endif
    SDL_WaitEventTimeout(nullptr, ms);
}

}  // namespace sdl
