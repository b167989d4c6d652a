/*
 * Decides from the extensions the X server lists; one of the three is enough, and wherever X
 * cannot be asked the answer is true.
 */
#include "backends/sdl/GpuCheck.hpp"

#include <SDL_syswm.h>

#include <initializer_list>

#ifdef TD_SDL_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace sdl {

bool displayHasGpu(SDL_Window* window) {
#ifdef TD_SDL_HAVE_X11
    SDL_SysWMinfo info;
    // SDL reads this version to know the layout of the struct, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
    }
    return false;
#else
    (void)window;
    return true;
#endif
}

}  // namespace sdl
