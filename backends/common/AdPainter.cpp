/*
 * Paints the house advertisements on a Canvas from filled shapes and text, each shape covering
 * what was drawn before it, so the order of calls makes the outlines. The banner and the
 * interstitial derive their measures from the size they are given and share drawBadge, whose
 * returned width tells the banner where its words may begin. closeButtonArea stands outside the
 * class because AppLoop tests presses against the same rectangle, which keeps the button working
 * where it is drawn.
 */
#include "backends/common/AdPainter.hpp"

#include <algorithm>
#include <cmath>

#include "backends/common/Palette.hpp"
#include "backends/common/Shapes.hpp"

namespace backend {

namespace {
using namespace palette;

// "Ad" in blocks, for when the typeface is missing: the badge must say it whatever happens.
constexpr const char* kBlockAd[7] = {
    ".###.....#",
    "#...#....#",
    "#...#..###",
    "#####.#..#",
    "#...#.#..#",
    "#...#.#..#",
    "#...#..###",
};

// Centres a grid of 10 by 7 square cells on (cx, cy). For h = 21 a cell is 3 pixels and the grid
// starts 15 left of and 10 above the centre; below h = 7 the cell stays at 1 pixel.
void drawBlockAd(Canvas& r, int cx, int cy, int h, Colour c) {
    int cell = std::max(1, h / 7);
    int x0 = cx - 5 * cell, y0 = cy - 7 * cell / 2;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 10; ++col)
            if (kBlockAd[row][col] == '#') r.fillRect(x0 + col * cell, y0 + row * cell, cell, cell, c);
}

// A pie on a plate, seen from above: a crimped crust round a lattice over the pumpkin
// filling, the house advertisement's picture.
void drawPie(Canvas& r, float cx, float cy, float radius) {
    constexpr Colour kCrust{225, 160, 84, 255};
    fillCircle(r, cx, cy + radius * 0.06f, radius * 1.04f, kBrown);
    fillCircle(r, cx, cy, radius, kWhite);
    // Eighteen discs 20 degrees apart go once round. Their centres lie about 0.24 of the radius
    // apart and each is 0.26 wide, so they join into one edge.
    for (int i = 0; i < 18; ++i) {  // the crimped edge
        float a = float(i) * 3.14159265f / 9;
        fillCircle(r, cx + radius * 0.7f * std::cos(a), cy + radius * 0.7f * std::sin(a), radius * 0.13f, kBrown);
    }
    // Smaller discs on the same centres leave a brown rim of 0.03 of the radius; the crust disc
    // after them hides their inner halves, so only the bumps show.
    for (int i = 0; i < 18; ++i) {
        float a = float(i) * 3.14159265f / 9;
        fillCircle(r, cx + radius * 0.7f * std::cos(a), cy + radius * 0.7f * std::sin(a), radius * 0.1f, kCrust);
    }
    fillCircle(r, cx, cy, radius * 0.7f, kCrust);
    fillCircle(r, cx, cy, radius * 0.58f, kBrown);
    fillCircle(r, cx, cy, radius * 0.55f, kPumpkin);
    // The lattice: three strips each way, each as long as the filling is wide there.
    const float offsets[3] = {-0.28f, 0.0f, 0.28f};
    // All the brown strips come before the crust ones. Drawn strip by strip, the outline of a
    // later strip would cut across the crust of an earlier one at each crossing.
    for (int pass = 0; pass < 2; ++pass) {
        float width = radius * (pass == 0 ? 0.15f : 0.1f);
        Colour colour = pass == 0 ? kBrown : kCrust;
        for (float d : offsets) {
            // Half the chord at distance d from the centre: 0.55 of the radius for the middle
            // strip, about 0.47 for the outer two. An offset beyond 0.55 would give the root of a
            // negative number.
            float half = radius * std::sqrt(0.55f * 0.55f - d * d);
            fillStroke(r, cx - half, cy + d * radius, cx + half, cy + d * radius, width, colour);
            fillStroke(r, cx + d * radius, cy - half, cx + d * radius, cy + half, width, colour);
        }
    }
}
}  // namespace

// At 1280 x 720 the button is 90 pixels wide with a margin of 22, so x is 1168; at 320 x 240 the
// minimum of 44 applies, with a margin of 11.
PixelRect closeButtonArea(int width, int height) {
    int size = std::max(44, std::min(width, height) / 8);
    int margin = std::max(8, size / 4);
    return {width - margin - size, margin, size, size};
}

int AdPainter::drawBadge(int x, int y, int h) {
    // For h = 40 the text is 28 pixels high, and a mark 50 wide makes the badge max(60, 50 + 24) =
    // 74 wide.
    int textHeight = h * 7 / 10;
    std::string mark = words_("ad.mark");
    // As wide as "Ad" needs; longer words ("Werbung") widen it.
    int w = std::max(h * 3 / 2, canvas_.measureText(mark, textHeight) + h * 3 / 5);
    fillRoundedRect(canvas_, float(x), float(y), float(w), float(h), h * 0.3f, kBrown);
    int border = std::max(1, h / 14);
    fillRoundedRect(canvas_, float(x + border), float(y + border), float(w - 2 * border), float(h - 2 * border),
                    h * 0.25f, kMustard);
    // The block letters ignore `mark`, so without a font the badge reads "Ad" in any language.
    if (canvas_.hasFont())
        canvas_.drawText(mark, textHeight, kBrown, x + w / 2, y + h / 2);
    else
        drawBlockAd(canvas_, x + w / 2, y + h / 2, textHeight * 3 / 4, kBrown);
    return w;
}

void AdPainter::drawBanner(const PixelRect& s) {
    canvas_.fillRect(s.x, s.y, s.w, s.h, kButter);
    int edge = std::max(1, s.h / 20);
    canvas_.fillRect(s.x, s.y + s.h - edge, s.w, edge, kBrown);
    int pad = std::max(2, s.h / 8);
    // The brown edge is taken off too, so the gap under the badge equals the one above: a strip of
    // 80 has edge 4, pad 10 and a badge of 56.
    int badgeH = s.h - 2 * pad - edge;
    int badgeW = drawBadge(s.x + pad, s.y + pad, badgeH);

    // Three dots of the game's colours at the right end.
    float dot = s.h * 0.14f;
    // The dots' centres lie 1, 3.5 and 6 radii from here, so the last one ends at 7 radii, one pad
    // short of the strip's end.
    float dotsLeft = float(s.x + s.w) - pad - dot * 7;
    const Colour dots[3] = {kTomato, kPumpkin, kLeaf};
    for (int i = 0; i < 3; ++i) fillCircle(canvas_, dotsLeft + dot * (1 + 2.5f * i), s.y + s.h * 0.5f, dot, dots[i]);

    // The words, as large as the room between badge and dots allows.
    std::string words = words_("ad.banner");
    int left = s.x + pad * 2 + badgeW, right = int(dotsLeft) - pad;
    // The size starts at 45% of the strip's height and shrinks a pixel at a time. The stop at 6
    // ends the loop even when there is no room at all; in that case the words are left out.
    int room = right - left, px = s.h * 45 / 100;
    while (px > 6 && canvas_.measureText(words, px) > room) --px;
    if (room > 0) canvas_.drawText(words, px, kBrown, (left + right) / 2, s.y + (s.h - edge) / 2);
}

void AdPainter::drawInterstitial(int width, int height, double closeProgress) {
    canvas_.fillRect(0, 0, width, height, kSky);
    // One hundredth of the shorter side, so that the parts keep their proportions in portrait and
    // in landscape.
    float unit = std::min(width, height) / 100.0f;

    // The panel in the middle.
    float pw = std::min(width * 0.8f, unit * 150), ph = std::min(height * 0.76f, unit * 80);
    // At 1280 x 720 a unit is 7.2 and the panel 1024 by 547.2, which puts its corner at (128,
    // 108), three units below the centred place.
    float px = (width - pw) / 2, py = (height - ph) / 2 + unit * 3;
    // From back to front: a shadow one unit lower, an outline 0.8 of a unit larger on each side,
    // then the panel itself.
    fillRoundedRect(canvas_, px, py + unit, pw, ph, unit * 6, Colour{70, 130, 170, 255});
    fillRoundedRect(canvas_, px - unit * 0.8f, py - unit * 0.8f, pw + unit * 1.6f, ph + unit * 1.6f, unit * 6.5f, kBrown);
    fillRoundedRect(canvas_, px, py, pw, ph, unit * 6, kCream);

    std::string title = words_("ad.title"), line = words_("ad.line");
    // Starting sizes; each line then shrinks by itself to 90% of the panel's width, but not below
    // 8 and 6 pixels, where long words may still run over.
    int titlePx = int(unit * 13), linePx = int(unit * 7.5f);
    while (titlePx > 8 && canvas_.measureText(title, titlePx) > pw * 0.9f) --titlePx;
    while (linePx > 6 && canvas_.measureText(line, linePx) > pw * 0.9f) --linePx;
    canvas_.drawText(title, titlePx, kTomato, width / 2, int(py + ph * 0.2f));
    drawPie(canvas_, width / 2.0f, py + ph * 0.54f, ph * 0.2f);
    canvas_.drawText(line, linePx, kBrown, width / 2, int(py + ph * 0.86f));

    int margin = std::max(8, int(unit * 3));
    drawBadge(margin, margin, std::max(24, int(unit * 9)));

    // The close button: a ring fills while it gets ready, then it shows its cross.
    PixelRect c = closeButtonArea(width, height);
    float cx = c.x + c.w / 2.0f, cy = c.y + c.h / 2.0f, radius = c.w / 2.0f;
    fillCircle(canvas_, cx, cy, radius, kBrown);
    fillCircle(canvas_, cx, cy, radius * 0.88f, kWhite);
    if (closeProgress < 1) {
        fillArc(canvas_, cx, cy, radius * 0.6f, radius * 0.8f, closeProgress, kMustard);
    } else {
        // The tips of the cross lie about 0.54 of the radius from the centre, well inside the
        // white disc at 0.88.
        float arm = radius * 0.38f, stroke = std::max(3.0f, radius * 0.18f);
        fillStroke(canvas_, cx - arm, cy - arm, cx + arm, cy + arm, stroke, kBrown);
        fillStroke(canvas_, cx - arm, cy + arm, cx + arm, cy - arm, stroke, kBrown);
    }
}

}  // namespace backend
