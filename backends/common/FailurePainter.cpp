#include "backends/common/FailurePainter.hpp"

#include "backends/common/Shapes.hpp"
#include "backends/common/StagePainter.hpp"

namespace backend {

using namespace palette;

void drawPackageFailure(Canvas& canvas, const Layout& layout, const Words& words) {
    StagePainter p(canvas, layout);
    const rt::Rect panel{130, 70, 540, 340};
    // A backdrop of its own, apart from the banner's butter above it and the check's sky.
    p.cover(panel, Colour{248, 212, 170, 255}, Colour{206, 150, 100, 255});
    const double mid = panel.x + panel.width / 2;
    // The empty plate: rim and well.
    StagePainter::Box plate = p.box({mid - 70, 100, 140, 140});
    float cx = plate.x + plate.w / 2, cy = plate.y + plate.h / 2, r = plate.w / 2;
    fillCircle(canvas, cx, cy + p.units(6), r, Colour{206, 150, 100, 255});
    fillCircle(canvas, cx, cy, r, kBrown);
    fillCircle(canvas, cx, cy, r - p.units(4), kWhite);
    fillCircle(canvas, cx, cy, r * 0.62f, kBrown);
    fillCircle(canvas, cx, cy, r * 0.62f - p.units(3), kCream);
    p.text(words("failure.title"), mid, 290, 44, panel.width - 60, kTomato);
    p.text(words("failure.hint"), mid, 350, 30, panel.width - 60, kBrown);
}

}  // namespace backend
