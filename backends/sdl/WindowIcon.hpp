#pragma once
// The window's own icon (the app's icon, carried in the executable), for window managers
// and task switchers that do not look the app up by its desktop file.

#include <SDL_video.h>

namespace sdl {

// Sets the icon; false (the window keeps the system's generic one) if it cannot be decoded.
bool setWindowIcon(SDL_Window* window);

}  // namespace sdl
