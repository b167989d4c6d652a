/*
 * Paints the check from back to front: the stage is covered, the panel goes on top, then come the
 * words, the digit keys, OK and Back. Nothing is kept between calls, so each call redraws the full
 * picture for the time it is given. The buttons use the same stage rectangles that the check tests
 * the pointer against, and a helper class turns them into output pixels, so what is seen and what
 * can be pressed stay together.
 */
#include "backends/common/CheckPainter.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/common/Palette.hpp"
#include "backends/common/Shapes.hpp"

namespace backend {

namespace {
using namespace palette;
constexpr Colour kGrey{214, 206, 190, 255};  // keys that take nothing yet
constexpr Colour kDim{150, 132, 112, 255};

// One stage rectangle in output pixels.
struct Box {
    float x, y, w, h;
};

class Painter {
public:
    Painter(Canvas& canvas, const Layout& layout) : c_(canvas), l_(layout) {}

    Box box(const rt::Rect& r) const {
        rt::Point p = l_.toOutput({r.x, r.y});
        return {float(p.x), float(p.y), float(r.width * l_.scaleX()), float(r.height * l_.scaleY())};
    }
    // Lengths that belong to neither axis, such as edges, radii and text heights, take the
    // vertical scale.
    float units(double stageUnits) const { return float(stageUnits * l_.scaleY()); }

    // A button: shadow, outline, face; `fill` of the face (0..1, from the left) in `fillColour`.
    void button(const rt::Rect& r, Colour face, double fill = 0, Colour fillColour = kMustard) {
        Box b = box(r);
        // The outline stays at least two pixels wide, where a scale of 0.4 would leave it 1.6.
        float edge = std::max(2.0f, units(4)), radius = units(18);
        fillRoundedRect(c_, b.x, b.y + units(5), b.w, b.h, radius, Colour{90, 53, 32, 110});
        fillRoundedRect(c_, b.x, b.y, b.w, b.h, radius, kBrown);
        fillRoundedRect(c_, b.x + edge, b.y + edge, b.w - 2 * edge, b.h - 2 * edge, radius - edge, face);
        if (fill > 0) {
            float w = float((b.w - 2 * edge) * fill);
            // A fill that has begun is at least one radius wide. At scale 1 OK's face is 232 wide
            // and the radius 18, so progress below about 0.08 all looks the same.
            fillRoundedRect(c_, b.x + edge, b.y + edge, std::max(w, radius), b.h - 2 * edge, radius - edge, fillColour);
        }
    }

    // Words centred on a stage point, shrunk to fit `maxWidth` stage units.
    void text(const std::string& words, double cx, double cy, double height, double maxWidth, Colour colour) {
        // Shrinking goes a pixel at a time and stops at 6, so very long words can still run past
        // their room.
        int px = int(units(height)), room = int(units(maxWidth));
        while (px > 6 && c_.measureText(words, px) > room) --px;
        rt::Point p = l_.toOutput({cx, cy});
        c_.drawText(words, px, colour, int(p.x), int(p.y));
    }

    // Hides the game over the whole stage but leaves the banner strip above it untouched.
    void cover() {
        const PixelRect& s = l_.stage;
        c_.fillRect(s.x, s.y, s.w, s.h, kSky);
        Box p = box(GrownUpCheck::panelArea());
        float edge = std::max(2.0f, units(5)), radius = units(28);
        fillRoundedRect(c_, p.x, p.y + units(8), p.w, p.h, radius, Colour{70, 130, 170, 255});
        fillRoundedRect(c_, p.x, p.y, p.w, p.h, radius, kBrown);
        fillRoundedRect(c_, p.x + edge, p.y + edge, p.w - 2 * edge, p.h - 2 * edge, radius - edge, kCream);
    }

private:
    Canvas& c_;
    const Layout& l_;
};
}  // namespace

void drawGrownUpCheck(Canvas& canvas, const Layout& layout, const GrownUpCheck& check, double nowMs) {
    Painter p(canvas, layout);
    p.cover();
    rt::Rect panel = GrownUpCheck::panelArea();
    double mid = panel.x + panel.width / 2, room = panel.width - 60;
    p.text("Ask a grown-up", mid, 62, 46, room, kTomato);
    // The sum with the digits tapped so far in place of its question marks.
    std::string answer = check.entered();
    // Pads on the right: after a tapped 5 the text is "5?".
    answer.resize(GrownUpCheck::kDigits, '?');
    p.text(check.question() + " " + answer, mid, 118, 56, room, kBrown);

    double rest = check.restLeftMs(nowMs);
    // Rounded up, so 9001 ms reads as 10 s and the countdown never shows 0 while the keys still
    // rest.
    std::string hint = rest > 0 ? "Wait " + std::to_string(int(std::ceil(rest / 1000))) + " s, then try again"
                                : "Tap the answer, then hold OK";
    p.text(hint, mid, 160, 26, room, rest > 0 ? kTomato : kBrown);

    for (int digit = 0; digit <= 9; ++digit) {
        rt::Rect r = GrownUpCheck::keyArea(digit);
        bool pressed = check.pressedKey() == digit;
        p.button(r, rest > 0 ? kGrey : pressed ? kButter : kWhite);
        p.text(std::to_string(digit), r.x + r.width / 2, r.y + r.height / 2, 44, r.width - 16, rest > 0 ? kDim : kBrown);
    }

    rt::Rect ok = GrownUpCheck::keyArea(GrownUpCheck::kOk);
    bool ready = check.okTakesHold();
    // The progress is 0 unless OK is held with both digits in, and then only the plain face is
    // drawn.
    p.button(ok, ready ? kWhite : kGrey, check.holdProgress(nowMs));
    p.text(ready ? "Hold OK" : "OK", ok.x + ok.width / 2, ok.y + ok.height / 2, 34, ok.width - 30, ready ? kBrown : kDim);

    rt::Rect back = GrownUpCheck::backArea();
    p.button(back, check.backPressed() ? Colour{86, 140, 46, 255} : kLeaf);
    p.text("Back to the game", back.x + back.width / 2, back.y + back.height / 2, 30, back.width - 30, kWhite);
}

}  // namespace backend
