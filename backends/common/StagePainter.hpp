#pragma once
// Painting in stage units on a canvas that works in output pixels, in the look of the game's
// own art: the panels, buttons and words that the platform layer draws over the stage itself
// (the grown-up check, the message that the game could not load).

#include <string>

#include "backends/common/Canvas.hpp"
#include "backends/common/Layout.hpp"
#include "backends/common/Palette.hpp"

namespace backend {

class StagePainter {
public:
    // One stage rectangle in output pixels.
    struct Box {
        float x, y, w, h;
    };

    StagePainter(Canvas& canvas, const Layout& layout) : c_(canvas), l_(layout) {}

    Box box(const rt::Rect& r) const;
    float units(double stageUnits) const { return float(stageUnits * l_.scaleY()); }

    // A button: shadow, outline, face; `fill` of the face (0..1, from the left) in `fillColour`.
    void button(const rt::Rect& r, Colour face, double fill = 0, Colour fillColour = palette::kMustard);
    // Words centred on a stage point, shrunk to fit `maxWidth` stage units.
    void text(const std::string& words, double cx, double cy, double height, double maxWidth, Colour colour);
    // The whole stage in `backdrop`, and a cream panel on it with a shadow in `shadow`.
    void cover(const rt::Rect& panel, Colour backdrop, Colour shadow);

private:
    Canvas& c_;
    const Layout& l_;
};

}  // namespace backend
