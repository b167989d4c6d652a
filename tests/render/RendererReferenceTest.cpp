// The renderer against a plain per-pixel model of the same maths in double precision: every
// frame pixel maps back into the raster, is filtered bilinearly with transparent texels
// around the raster, and is blended "over". Differences beyond the 8-bit weights and
// roundings of the fast path mean a wrong span, offset or step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Pictures.hpp"
#include "backends/software/SoftwareRenderer.hpp"

namespace rt {
namespace {

using software::renderFrame;
using test::Rgba;

// Premultiplied channels from 0 to 255, kept as doubles so that fractions survive filtering and
// every blend, and rounding happens once at the end.
struct Colour {
    double c[4] = {0, 0, 0, 0};
};

// Positions outside the raster give transparent black instead of the nearest edge texel. This is
// what makes picture edges fade out.
Colour texel(const Raster& r, int i, int j) {
    Colour out;
    if (i < 0 || j < 0 || i >= r.width || j >= r.height) return out;
    Rgba p = test::pixelAt(r, i, j);
    out.c[0] = p.r, out.c[1] = p.g, out.c[2] = p.b, out.c[3] = p.a;
    return out;
}

// Expects drawable items: image, raster, bounds and inverse are used unchecked. `background` is
// already premultiplied, unlike the packed colour that renderFrame takes.
void modelFrame(const DrawList& list, double scale, Raster& out, Rgba background) {
    out.width = int(std::lround(800 * scale));
    out.height = int(std::lround(480 * scale));
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 0);
    // Holds the unrounded frame across all items, so later items blend over exact values.
    std::vector<Colour> acc(std::size_t(out.width) * out.height);
    for (Colour& c : acc)
        c = {{double(background.r), double(background.g), double(background.b),
              double(background.a)}};
    for (const DrawItem& item : list) {
        // Must follow the renderer's own choice of raster, or the two frames would be filtered
        // from different texels.
        const Raster& r = item.image->raster(scale > 1 ? 2 : 1);
        const Rect& b = item.image->bounds;
        Matrix toPicture = item.transform.inverted();
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // Maps the pixel's centre to stage units through the rounded frame size; at scale
                // 2, pixel 0 sits at 0.25.
                Point stage{(x + 0.5) * 800 / out.width, (y + 0.5) * 480 / out.height};
                Point p = toPicture.apply(stage);
                // Texel centres lie at half units, hence the 0.5. At the left edge of the bounds s
                // is -0.5, halfway between the transparent texel -1 and texel 0.
                double s = (p.x - b.x) * r.width / b.width - 0.5;
                double t = (p.y - b.y) * r.height / b.height - 0.5;
                // Floor, not truncation: s = -0.25 must give i = -1 and fx = 0.75. A plain cast
                // would give 0 and a negative weight.
                int i = int(std::floor(s)), j = int(std::floor(t));
                double fx = s - i, fy = t - j;
                Colour q[4] = {texel(r, i, j), texel(r, i + 1, j), texel(r, i, j + 1),
                               texel(r, i + 1, j + 1)};
                Colour src;
                // The four weights add up to 1. Item alpha scales colour and alpha together, as
                // premultiplied values require.
                for (int k = 0; k < 4; ++k)
                    src.c[k] = ((1 - fx) * (1 - fy) * q[0].c[k] + fx * (1 - fy) * q[1].c[k] +
                                (1 - fx) * fy * q[2].c[k] + fx * fy * q[3].c[k]) *
                               item.alpha;
                Colour& d = acc[std::size_t(y) * out.width + x];
                // Alpha goes through the same formula as the colours, so a semi-transparent
                // background gains cover correctly.
                for (int k = 0; k < 4; ++k) d.c[k] = src.c[k] + d.c[k] * (1 - src.c[3] / 255);
            }
    }
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const Colour& d = acc[std::size_t(y) * out.width + x];
            test::setPixel(out, x, y,
                           {int(std::lround(d.c[0])), int(std::lround(d.c[1])),
                            int(std::lround(d.c[2])), int(std::lround(d.c[3]))});
        }
}

TEST(RenderFrame, MatchesThePerPixelModel) {
    // Filtering, alpha and the blend each round to 8 bits; a wrong texel is off by far more.
    constexpr int kTolerance = 2;
    // In noise neighbouring texels are unrelated, so sampling even one texel off gives a large
    // difference.
    ImageDef card = test::makePicture({-12, -9, 24, 18}, test::noiseRaster(24, 18, 7, true),
                                      test::noiseRaster(48, 36, 8, true));
    ImageDef soft = test::makePicture({0, 0, 11, 7}, test::noiseRaster(11, 7, 9, false),
                                      test::noiseRaster(22, 14, 10, false));
    ImageDef dot = test::makePicture({0, 0, 1, 1}, test::solidRaster(1, 1, {200, 100, 50, 255}),
                                     test::solidRaster(2, 2, {200, 100, 50, 255}));
    // At an x scale of 1.4 this is 980 units long, so its rows run past both sides of the 800-unit
    // frame.
    ImageDef wide = test::makePicture({0, 0, 700, 3}, test::noiseRaster(700, 3, 11, true),
                                      test::noiseRaster(1400, 6, 12, true));

    struct Case {
        const char* what;
        DrawItem item;
    };
    // The negative x scale makes the renderer step backwards through the raster, and the skew has
    // axes that are not perpendicular.
    const Case cases[] = {
        {"fractional position", {&card, Matrix::compose(100.3, 50.6, 1, 1, 0), 1}},
        {"rotated 30", {&card, Matrix::compose(200, 100, 1, 1, 30), 1}},
        {"rotated 90", {&card, Matrix::compose(300, 150, 1, 1, 90), 0.8}},
        {"scaled 2.5", {&card, Matrix::compose(400, 240, 2.5, 2.5, 0), 1}},
        {"shrunk and turned", {&card, Matrix::compose(50, 400, 0.3, 0.45, -20), 1}},
        {"mirrored", {&soft, Matrix::compose(600, 300, -3, 2, 10), 0.7}},
        {"skewed", {&soft, Matrix{2, 0.5, 1.5, 3, 500, 60}, 1}},
        {"over the top left corner", {&card, Matrix::compose(2, 3, 4, 4, 33), 1}},
        {"over the bottom right corner", {&card, Matrix::compose(795, 476, 3, 2, -50), 0.5}},
        {"one texel, magnified", {&dot, Matrix::compose(700, 40, 13.7, 9.1, 17), 1}},
        {"wider than the frame", {&wide, Matrix::compose(-100, 200, 1.4, 5, 3), 1}},
    };
    for (double scale : {1.0, 2.0}) {
        for (const Case& c : cases) {
            // The fixed card is painted first, so an item can also land on another picture:
            // "scaled 2.5" spans 370 to 430 across and overlaps it.
            DrawList list{{&card, Matrix::compose(420, 250, 1.2, 1.2, 5), 1}, c.item};
            Raster got, want;
            renderFrame(list, scale, got, 0x30507080);
            // The same colour as above in premultiplied form: red 0x30 at alpha 0x80 becomes about
            // 24.
            modelFrame(list, scale, want, test::premul(0x30, 0x50, 0x70, 0x80));
            // Keeps only the worst pixel, so a bad case reports one failure with its position
            // instead of one for each pixel.
            int worst = 0, wx = 0, wy = 0;
            for (int y = 0; y < got.height; ++y)
                for (int x = 0; x < got.width; ++x) {
                    Rgba g = test::pixelAt(got, x, y), w = test::pixelAt(want, x, y);
                    // The difference of a pixel is that of its worst channel, alpha included.
                    int d = std::max({std::abs(g.r - w.r), std::abs(g.g - w.g), std::abs(g.b - w.b),
                                      std::abs(g.a - w.a)});
                    if (d > worst) worst = d, wx = x, wy = y;
                }
            EXPECT_LE(worst, kTolerance)
                << c.what << " at scale " << scale << ": worst at " << wx << "," << wy << " got "
                << test::pixelAt(got, wx, wy) << " model " << test::pixelAt(want, wx, wy);
        }
    }
}

}  // namespace
}  // namespace rt
