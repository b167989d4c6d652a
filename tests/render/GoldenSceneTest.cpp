// Small scenes compared with reference images at 1x and 2x: what a person checks by eye once
// (smooth edges, the right turn, no seams) is then held by the comparison.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Golden.hpp"
#include "Pictures.hpp"
#include "backends/software/SoftwareRenderer.hpp"

namespace rt {
namespace {

using software::renderFrame;
using test::Rgba;

constexpr std::uint32_t kCream = 0xFFF4D6FF;

// Coverage of a shape from its signed distance in units, smoothed over one texel.
double cover(double distance, int density) {
    return std::clamp(0.5 - distance * density, 0.0, 1.0);
}

Rgba mix(Rgba a, Rgba b, double t) {
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// A 64x48 card centred on its origin: a rounded, outlined box with a checker fill and a blue
// dot in its top right corner, so that turns and mirrors show.
std::shared_ptr<Raster> cardRaster(int density) {
    return test::makeRaster(64 * density, 48 * density, [density](int i, int j) {
        double x = (i + 0.5) / density - 32, y = (j + 0.5) / density - 24;
        double qx = std::abs(x) - 32 + 8, qy = std::abs(y) - 24 + 8;
        double box =
            std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - 8;
        double outline = cover(box + 3, density);  // 1 inside the 3-unit outline
        bool light = (int(std::floor(x / 8)) + int(std::floor(y / 8))) % 2 == 0;
        Rgba fill = light ? Rgba{255, 240, 200, 255} : Rgba{240, 140, 40, 255};
        fill = mix(fill, {60, 140, 220, 255}, cover(std::hypot(x - 18, y + 10) - 6, density));
        Rgba c = mix({90, 50, 20, 255}, fill, outline);
        double a = cover(box, density);
        return test::premul(c.r, c.g, c.b, int(std::lround(a * 255)));
    });
}

// A 40x40 leaf: a disc whose own alpha falls from 230 at its middle to 120 at its rim.
std::shared_ptr<Raster> leafRaster(int density) {
    return test::makeRaster(40 * density, 40 * density, [density](int i, int j) {
        double x = (i + 0.5) / density - 20, y = (j + 0.5) / density - 20;
        double r = std::hypot(x, y);
        double a = cover(r - 18, density) * (230 - 110 * std::min(r / 18, 1.0));
        return test::premul(70, 160, 60, int(std::lround(a)));
    });
}

struct Scenes : testing::Test {
    ImageDef card = test::makePicture({-32, -24, 64, 48}, cardRaster(1), cardRaster(2));
    ImageDef leaf = test::makePicture({-20, -20, 40, 40}, leafRaster(1), leafRaster(2));

    void check(const std::string& name, const DrawList& list) {
        for (int scale : {1, 2}) {
            Raster frame;
            renderFrame(list, scale, frame, kCream);
            EXPECT_TRUE(test::matchesGolden(frame, name + "_" + std::to_string(scale) + "x"));
        }
    }
};

TEST_F(Scenes, Translated) {
    check("translated", {{&card, Matrix::compose(100, 80, 1, 1, 0), 1},
                         {&card, Matrix::compose(260.25, 80.5, 1, 1, 0), 1},
                         {&card, Matrix::compose(420.5, 80.75, 1, 1, 0), 1}});
}

TEST_F(Scenes, Rotated30) {
    check("rotated30", {{&card, Matrix::compose(200, 240, 1, 1, 30), 1},
                        {&card, Matrix::compose(400, 240, 2, 2, 30), 1}});
}

TEST_F(Scenes, Scaled2_5) {
    check("scaled2_5", {{&card, Matrix::compose(300, 240, 2.5, 2.5, 0), 1},
                        {&leaf, Matrix::compose(640, 240, 2.5, 2.5, 0), 1}});
}

TEST_F(Scenes, SemiTransparentOverAnother) {
    check("semitransparent", {{&card, Matrix::compose(400, 240, 3, 3, 0), 1},
                              {&leaf, Matrix::compose(360, 220, 2, 2, 0), 0.5},
                              {&card, Matrix::compose(470, 270, 1.5, 1.5, -20), 0.6}});
}

// An alpha-0 item over a card leaves exactly the card alone.
TEST_F(Scenes, AlphaZeroDrawsNothing) {
    const DrawItem under{&card, Matrix::compose(400, 240, 2, 2, 0), 1};
    const DrawItem hidden{&leaf, Matrix::compose(400, 240, 4, 4, 0), 0};
    check("alpha0", {under, hidden});
    for (int scale : {1, 2}) {
        Raster with, without;
        renderFrame({under, hidden}, scale, with, kCream);
        renderFrame({under}, scale, without, kCream);
        EXPECT_EQ(with.rgba, without.rgba) << scale;
    }
}

}  // namespace
}  // namespace rt
