#pragma once
// Draws the house advertisements: the banner in its strip and the full-window interstitial.
// Each carries an "Ad" badge so that no child takes it for part of the game.

#include <SDL_render.h>

#include "backends/sdl/Layout.hpp"
#include "backends/sdl/TextPainter.hpp"

namespace sdl {

// The interstitial's close button, in output pixels, for an output of `width` x `height`.
PixelRect closeButtonArea(int width, int height);

class AdPainter {
public:
    AdPainter(SDL_Renderer* renderer, TextPainter& text) : renderer_(renderer), text_(text) {}

    void drawBanner(const PixelRect& strip);
    // `closeProgress` runs from 0 to 1 while the close button gets ready.
    void drawInterstitial(int width, int height, double closeProgress);

private:
    // The "Ad" badge with its top-left corner at (x, y), `h` pixels tall; returns its width.
    int drawBadge(int x, int y, int h);

    SDL_Renderer* renderer_;
    TextPainter& text_;
};

}  // namespace sdl
