/*
 * Paints the grown-up check from top to bottom: cover, sum, hint, digit keys, OK and the way back.
 * Everything shown is read afresh from the check and `nowMs`, and nothing is kept between calls,
 * so the rest countdown and the OK fill move only when it is painted again with a later time.
 */
#include "backends/common/CheckPainter.hpp"

#include <cmath>
#include <string>

#include "backends/common/StagePainter.hpp"

namespace backend {

namespace {
using namespace palette;
constexpr Colour kGrey{214, 206, 190, 255};  // keys that take nothing yet
constexpr Colour kDim{150, 132, 112, 255};
}  // namespace

void drawGrownUpCheck(Canvas& canvas, const Layout& layout, const GrownUpCheck& check, double nowMs,
                      const Words& words) {
    StagePainter p(canvas, layout);
    p.cover(GrownUpCheck::panelArea(), kSky, Colour{70, 130, 170, 255});
    rt::Rect panel = GrownUpCheck::panelArea();
    double mid = panel.x + panel.width / 2, room = panel.width - 60;
    p.text(words("check.ask"), mid, 62, 46, room, kTomato);
    // The sum with the digits tapped so far in place of its question marks.
    std::string answer = check.entered();
    // Pads to the full digit count: if kDigits were 2, an entered "7" would read "7?".
    answer.resize(GrownUpCheck::kDigits, '?');
    p.text(check.question() + " " + answer, mid, 118, 56, room, kBrown);

    double rest = check.restLeftMs(nowMs);
    // Rounded up, so 2100 ms left reads 3 and the count never shows 0 while the keys still rest.
    std::string hint = rest > 0 ? words.fill("check.wait", "seconds", std::to_string(int(std::ceil(rest / 1000))))
                                : words("check.tap");
    p.text(hint, mid, 160, 26, room, rest > 0 ? kTomato : kBrown);

    for (int digit = 0; digit <= 9; ++digit) {
        rt::Rect r = GrownUpCheck::keyArea(digit);
        bool pressed = check.pressedKey() == digit;
        // Resting wins over pressed: a held key stays grey until the rest is over.
        p.button(r, rest > 0 ? kGrey : pressed ? kButter : kWhite);
        p.text(std::to_string(digit), r.x + r.width / 2, r.y + r.height / 2, 44, r.width - 16, rest > 0 ? kDim : kBrown);
    }

    rt::Rect ok = GrownUpCheck::keyArea(GrownUpCheck::kOk);
    // One answer picks the label, fill and text colour together, so OK asks to be held only when a
    // hold would count.
    bool ready = check.okTakesHold();
    p.button(ok, ready ? kWhite : kGrey, check.holdProgress(nowMs));
    p.text(words(ready ? "check.hold" : "check.ok"), ok.x + ok.width / 2, ok.y + ok.height / 2, 34, ok.width - 30,
           ready ? kBrown : kDim);

    rt::Rect back = GrownUpCheck::backArea();
    p.button(back, check.backPressed() ? Colour{86, 140, 46, 255} : kLeaf);
    p.text(words("check.back"), back.x + back.width / 2, back.y + back.height / 2, 30, back.width - 30, kWhite);
}

}  // namespace backend
