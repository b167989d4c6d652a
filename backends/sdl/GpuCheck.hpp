#pragma once
// Whether the window's display can draw with a GPU. Without one, SDL's accelerated
// renderer is GL emulated on the CPU, which costs far more than drawing the changed parts
// of each frame in software.

#include <SDL_video.h>

namespace sdl {

// False only where it is sure: an X display without any direct-rendering extension (a
// virtual framebuffer, a remote display). Other video drivers are taken to have a GPU.
bool displayHasGpu(SDL_Window* window);

}  // namespace sdl
