/*
 * Decodes the embedded PNG to RGBA and hands it to SDL as the window's icon.
 */
#include "backends/sdl/WindowIcon.hpp"

#include <stb_image.h>

#include <memory>

#include "WindowIconPng.hpp"

namespace sdl {

bool setWindowIcon(SDL_Window* window) {
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(kWindowIconPng, int(sizeof kWindowIconPng), &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) return false;
    // This surface borrows the decoded pixels instead of owning them, so they must outlive it;
    // `pixels` is released only on return.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    SDL_SetWindowIcon(window, icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace sdl
