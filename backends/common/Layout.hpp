#pragma once
// Where the banner strip and the stage sit in the window, and how a window point maps to
// the stage. All sizes are in output pixels (the renderer's, which on a high-density display
// are more than the window's units).

#include <optional>

#include "backends/common/PixelRect.hpp"
#include "runtime/core/Geometry.hpp"
#include "runtime/display/Stage.hpp"

namespace backend {

inline constexpr int kStageWidth = rt::Stage::kWidth, kStageHeight = rt::Stage::kHeight;
// The strip kept above the stage for the banner, in stage units: the banner scales with the
// game and never covers it.
inline constexpr int kBannerUnits = 50;

struct Layout {
    int outputWidth = 0, outputHeight = 0;
    double scale = 0;    // output pixels per stage unit
    PixelRect banner;    // full width, at the top
    PixelRect stage;     // the 800x480 stage, centred in what the strip leaves
    int density = 1;     // which raster of each picture to draw

    // Stage unit to output pixel. The stage fills its whole-pixel rectangle exactly, so each
    // axis has its own scale, a hair off `scale` after the rounding.
    double scaleX() const { return double(stage.w) / kStageWidth; }
    double scaleY() const { return double(stage.h) / kStageHeight; }
    rt::Point toOutput(rt::Point stagePoint) const {
        return {stage.x + stagePoint.x * scaleX(), stage.y + stagePoint.y * scaleY()};
    }
};

// The layout of an output of `width` x `height` pixels (each at least 1). The banner strip
// is kBannerUnits of the stage's scale, or `bannerPixels` output pixels where an ad network
// has said how tall its banner is (at most half the output; the stage fits below it).
Layout computeLayout(int width, int height, int bannerPixels = -1);

// The nearest point of the stage (0..800, 0..480): a phone's screen edge bounds a finger, so a
// pointer off the stage is reported at its edge and a carried item never leaves the view.
rt::Point clampToStage(rt::Point stagePoint);

// The stage point under an output pixel position, nothing outside the output, where the
// pointer has left. Over the banner strip or a letterbox bar the pointer is at the stage's
// nearest edge; a press there is nobody's (see pressesStage).
std::optional<rt::Point> stagePointAt(const Layout& layout, double outputX, double outputY);
// Whether a press at an output pixel position is one on the stage.
inline bool pressesStage(const Layout& layout, double outputX, double outputY) {
    return layout.stage.contains(outputX, outputY);
}

}  // namespace backend
