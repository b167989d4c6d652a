// Prints the constants the page's scripts share with the C++ side, as an ES module
// (constants.js): the build runs it under node, so that no number is written twice.

#include <cstdio>

#include "backends/common/Layout.hpp"
#include "backends/web/PageAbi.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/time/Time.hpp"

int main() {
    std::printf("// Written at build time by backends/web/PageConstants.cpp from the C++ headers.\n");
    std::printf("export const KEY_MENU = %u, KEY_BACK = %u;\n", rt::keys::MENU, rt::keys::BACK);
    std::printf("export const STAGE_WIDTH = %d, STAGE_HEIGHT = %d;\n", backend::kStageWidth, backend::kStageHeight);
    std::printf("export const SAMPLE_RATE = %d;\n", rt::kSampleRate);
    std::printf(
        "export const QUAD_FLOATS = %d, QUAD_PAGE = %d, QUAD_ALPHA = %d, QUAD_MATRIX = %d, QUAD_BOUNDS = %d, "
        "QUAD_TEXELS = %d;\n",
        web::kQuadFloats, web::kQuadPage, web::kQuadAlpha, web::kQuadMatrix, web::kQuadBounds, web::kQuadTexels);
    std::printf("export const LAYOUT_BANNER = %d, LAYOUT_STAGE = %d;\n", web::kLayoutBanner, web::kLayoutStage);
    return 0;
}
