#pragma once
// Draws the house advertisements: the banner in its strip and the full-window interstitial.
// Each carries an "Ad" badge (in the player's language) so that no child takes it for part of
// the game.

#include "backends/common/Canvas.hpp"
#include "backends/common/Language.hpp"
#include "backends/common/Layout.hpp"

namespace backend {

// The interstitial's close button, in output pixels, for an output of `width` x `height`.
PixelRect closeButtonArea(int width, int height);

class AdPainter {
public:
    explicit AdPainter(Canvas& canvas, Words words = Words("en")) : canvas_(canvas), words_(words) {}

    void drawBanner(const PixelRect& strip);
    // `closeProgress` runs from 0 to 1 while the close button gets ready.
    void drawInterstitial(int width, int height, double closeProgress);

private:
    // The "Ad" badge with its top-left corner at (x, y), `h` pixels tall; returns its width.
    int drawBadge(int x, int y, int h);

    Canvas& canvas_;
    Words words_;
};

}  // namespace backend
