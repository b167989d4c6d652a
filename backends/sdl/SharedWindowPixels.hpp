#pragma once
// The window's pixels in memory that the X server reads itself (its shared memory
// extension), for the painting done without a GPU. What a frame changed goes out as one
// small request per part, and the loop goes on at once: SDL's own window surface waits for
// the server's answer after every update, one sleep and wake-up more per frame.

#include <SDL_rect.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include <memory>

namespace sdl {

class SharedWindowPixels {
public:
    // Pixels of width x height for `window`, or nothing where they cannot be had: not an X
    // display, no shared memory with the server (its extension missing, or a server on
    // another machine), a visual whose pixels are not four bytes with a byte per colour.
    // SDL's window surface serves then.
    static std::unique_ptr<SharedWindowPixels> open(SDL_Window* window, int width, int height);
    ~SharedWindowPixels();
    SharedWindowPixels(const SharedWindowPixels&) = delete;
    SharedWindowPixels& operator=(const SharedWindowPixels&) = delete;

    // What is painted for the window; its size is the one asked for, whatever the window's now.
    SDL_Surface& surface() { return *surface_; }
    // Sends these parts of the surface (clipped to it) to the same place in the window.
    void show(const SDL_Rect* rects, int count);

private:
    struct X;
    SharedWindowPixels(std::unique_ptr<X> x, SDL_Surface* surface);

    std::unique_ptr<X> x_;
    SDL_Surface* surface_;
};

}  // namespace sdl
