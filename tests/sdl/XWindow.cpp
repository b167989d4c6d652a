/*
 * Talks to an X server directly about a window given by its id as text: reads its icon, asks it to
 * close, or waits until it is no longer shown. Each call opens a connection of its own and closes
 * it on return. Asking and waiting are separate steps: the first returns once the request is sent.
 */
#include "XWindow.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace sdltest {

namespace {
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Base 0 accepts both decimal and 0x forms; text without a number gives window 0.
Window windowId(const std::string& window) { return Window(std::strtoul(window.c_str(), nullptr, 0)); }
}  // namespace

std::optional<WindowIcon> windowIcon(const std::string& display, const std::string& window) {
    DisplayPtr d(XOpenDisplay(display.c_str()));
    if (!d) return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d.get(), windowId(window), XInternAtom(d.get(), "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        !data)
        return std::nullopt;
    // Owned before the checks below, so that each early return frees it.
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    // Format-32 properties come as longs, whatever their size.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    if (type != XA_CARDINAL || format != 32 || count < 2) return std::nullopt;
    WindowIcon icon{int(values[0]), int(values[1]), {}};
    // A 16 by 16 icon needs 258 values, two for the size and 256 pixels. Values after the first
    // icon are ignored.
    if (icon.width <= 0 || icon.height <= 0 || count < 2 + std::size_t(icon.width) * std::size_t(icon.height))
        return std::nullopt;
    for (std::size_t i = 0; i < std::size_t(icon.width) * std::size_t(icon.height); ++i)
        icon.argb.push_back(std::uint32_t(values[2 + i]));
    return icon;
}

bool askWindowToClose(const std::string& display, const std::string& window) {
    DisplayPtr d(XOpenDisplay(display.c_str()));
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = windowId(window);
    e.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d.get(), windowId(window), False, NoEventMask, &e);
    XFlush(d.get());
    return true;
}

bool waitUntilWindowGone(const std::string& display, const std::string& window, double seconds) {
    DisplayPtr d(XOpenDisplay(display.c_str()));
    if (!d) return false;
    // A destroyed window is an error to ask about, not the end of the test.
    static bool gone = false;
    // Static because the handler, a plain function pointer, cannot capture; so it must be reset
    // for each call.
    gone = false;
    // Xlib's default handler would end the program. The handler is process-wide, so the previous
    // one is put back below.
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
        gone = true;
        return 0;
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool off = false;
    while (!off && std::chrono::steady_clock::now() < until) {
        XWindowAttributes a{};
        // The call waits for the server's answer, so an error has set gone by the time it returns.
        // A window that still exists but is not viewable counts as gone too.
        off = !XGetWindowAttributes(d.get(), windowId(window), &a) || gone || a.map_state != IsViewable;
        if (!off) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    XSetErrorHandler(before);
    return off;
}

}  // namespace sdltest
