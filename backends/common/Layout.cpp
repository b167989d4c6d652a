/*
 * Splits the output into a banner strip and a centred stage in whole pixels, and maps output
 * positions back to stage units. The mapping divides by the per-axis scales of the rounded stage,
 * so it agrees with Layout::toOutput.
 */
#include "backends/common/Layout.hpp"

#include <algorithm>
#include <cmath>

namespace backend {

Layout computeLayout(int width, int height, int bannerPixels) {
    Layout l;
    l.outputWidth = std::max(width, 1);
    l.outputHeight = std::max(height, 1);
    int bannerHeight = 0;
    if (bannerPixels >= 0) {
        // The inner max keeps the upper bound from falling below 1 when the output is one pixel
        // high, as clamp requires.
        bannerHeight = std::clamp(bannerPixels, 1, std::max(1, l.outputHeight / 2));
        l.scale = std::min(double(l.outputWidth) / kStageWidth, double(std::max(1, l.outputHeight - bannerHeight)) / kStageHeight);
    } else {
        // The strip scales with the stage: 1600x1060 gives scale 2, a 100-pixel banner and a
        // 1600x960 stage.
        l.scale = std::min(double(l.outputWidth) / kStageWidth, double(l.outputHeight) / (kStageHeight + kBannerUnits));
        bannerHeight = std::max(1, int(std::lround(kBannerUnits * l.scale)));
    }
    l.banner = {0, 0, l.outputWidth, bannerHeight};
    int stageW = std::max(1, int(std::lround(kStageWidth * l.scale)));
    int stageH = std::max(1, int(std::lround(kStageHeight * l.scale)));
    int below = l.outputHeight - bannerHeight;
    l.stage = {(l.outputWidth - stageW) / 2, bannerHeight + std::max(0, (below - stageH) / 2), stageW, stageH};
    // Above one output pixel per unit the 1x pictures would be blown up: take the 2x ones.
    l.density = l.scale > 1 ? 2 : 1;
    return l;
}

rt::Point clampToStage(rt::Point p) {
    return {std::clamp(p.x, 0.0, double(kStageWidth)), std::clamp(p.y, 0.0, double(kStageHeight))};
}

std::optional<rt::Point> stagePointAt(const Layout& l, double x, double y) {
    // Written as a negation so that NaN is rejected too.
    if (!(x >= 0 && y >= 0 && x < l.outputWidth && y < l.outputHeight)) return std::nullopt;
    return clampToStage({(x - l.stage.x) / l.scaleX(), (y - l.stage.y) / l.scaleY()});
}

}  // namespace backend
