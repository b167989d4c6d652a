/*
 * Draws panels, buttons and words as stacked filled shapes, later ones over earlier, turning stage
 * units into output pixels through the layout at each call, so a changed layout shows at the next
 * paint.
 */
#include "backends/common/StagePainter.hpp"

#include <algorithm>

#include "backends/common/Shapes.hpp"

namespace backend {

using namespace palette;

StagePainter::Box StagePainter::box(const rt::Rect& r) const {
    rt::Point p = l_.toOutput({r.x, r.y});
    return {float(p.x), float(p.y), float(r.width * l_.scaleX()), float(r.height * l_.scaleY())};
}

void StagePainter::button(const rt::Rect& r, Colour face, double fill, Colour fillColour) {
    Box b = box(r);
    float edge = std::max(2.0f, units(4)), radius = units(18);
    fillRoundedRect(c_, b.x, b.y + units(5), b.w, b.h, radius, Colour{90, 53, 32, 110});
    fillRoundedRect(c_, b.x, b.y, b.w, b.h, radius, kBrown);
    fillRoundedRect(c_, b.x + edge, b.y + edge, b.w - 2 * edge, b.h - 2 * edge, radius - edge, face);
    if (fill > 0) {
        float w = float((b.w - 2 * edge) * fill);
        // A sliver is widened to the corner radius: at scale 1, a fill of 0.01 on a button 200
        // units wide paints 18 pixels, not 1.92.
        fillRoundedRect(c_, b.x + edge, b.y + edge, std::max(w, radius), b.h - 2 * edge, radius - edge, fillColour);
    }
}

void StagePainter::text(const std::string& words, double cx, double cy, double height, double maxWidth, Colour colour) {
    int px = int(units(height)), room = int(units(maxWidth));
    while (px > 6 && c_.measureText(words, px) > room) --px;
    rt::Point p = l_.toOutput({cx, cy});
    c_.drawText(words, px, colour, int(p.x), int(p.y));
}

void StagePainter::cover(const rt::Rect& panel, Colour backdrop, Colour shadow) {
    const PixelRect& s = l_.stage;
    // The stage rectangle is already in output pixels; the bars around it are left alone.
    c_.fillRect(s.x, s.y, s.w, s.h, backdrop);
    Box p = box(panel);
    float edge = std::max(2.0f, units(5)), radius = units(28);
    fillRoundedRect(c_, p.x, p.y + units(8), p.w, p.h, radius, shadow);
    fillRoundedRect(c_, p.x, p.y, p.w, p.h, radius, kBrown);
    fillRoundedRect(c_, p.x + edge, p.y + edge, p.w - 2 * edge, p.h - 2 * edge, radius - edge, kCream);
}

}  // namespace backend
