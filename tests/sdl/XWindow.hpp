#pragma once
// What the window tests ask of a window through Xlib itself, where xdotool has no command:
// its icon property, a close request as a window manager's close button sends it, and
// whether the window is still on the screen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sdltest {

// The window's _NET_WM_ICON: width, height, then width x height ARGB pixels (of the first
// icon it lists). Nothing when it has none or X cannot be reached.
struct WindowIcon {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};
std::optional<WindowIcon> windowIcon(const std::string& display, const std::string& window);

// Sends WM_DELETE_WINDOW; false when X cannot be reached.
bool askWindowToClose(const std::string& display, const std::string& window);

// Waits until the window is off the screen (unmapped or destroyed), for at most `seconds`;
// true once it is.
bool waitUntilWindowGone(const std::string& display, const std::string& window, double seconds);

}  // namespace sdltest
