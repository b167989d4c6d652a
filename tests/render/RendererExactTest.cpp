// Renderer behaviour that can be stated to the last bit: frame size, background, one-to-one
// copies, blending, pixel centres, clipping and the items that draw nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "Pictures.hpp"
#include "backends/software/SoftwareRenderer.hpp"

namespace rt {
namespace {

using software::renderFrame;
using test::makePicture;
using test::pixelAt;
using test::Rgba;

// Colours here are packed as 0xRRGGBBAA with straight alpha, so 0x0000FFFF is opaque blue. Pixels
// read back from a frame are premultiplied.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// Over this background "over" adds nothing to the source, so a frame pixel can be compared
// directly with the premultiplied texel.
constexpr std::uint32_t kClear = 0x00000000;

// Moves the picture's origin, not its corner: bounds starting at (-5, 2) and placed at (20, 30)
// begin at (15, 32).
Matrix at(double x, double y) {
    return Matrix::compose(x, y, 1, 1, 0);
}

// Walks the size of `a` and reads `b` at the same places, so both frames must come from the same
// scale.
int countDifferent(const Raster& a, const Raster& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += pixelAt(a, x, y) != pixelAt(b, x, y);
    return n;
}

TEST(RenderFrame, SizeFollowsScaleAndBackgroundFillsEveryPixel) {
    struct Case {
        double scale;
        int width, height;
    };
    // Width and height round separately: 1.0009 gives 800.72 by 480.432, hence 801 by 480.
    const Case cases[] = {
        {1, 800, 480}, {2, 1600, 960}, {0.5, 400, 240}, {1.5, 1200, 720}, {1.0009, 801, 480}};
    // One raster serves all the cases, so a frame must also shrink correctly and overwrite what
    // the larger one left behind.
    Raster out;
    for (const Case& c : cases) {
        // A semi-transparent background is premultiplied: 0x80 of red at alpha 0x80.
        renderFrame({}, c.scale, out, 0xFF000080);
        // The size checks must stop the test on failure, because the pixel loop below relies on
        // them to stay inside the buffer.
        ASSERT_EQ(out.width, c.width) << c.scale;
        ASSERT_EQ(out.height, c.height) << c.scale;
        ASSERT_EQ(out.rgba.size(), std::size_t(c.width) * c.height * 4);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                ASSERT_EQ(pixelAt(out, x, y), (Rgba{128, 0, 0, 128})) << x << "," << y;
    }
}

TEST(RenderFrame, RefusesScalesWithoutAFrame) {
    // 0.0001 would round the width to 0 (800 * 0.0001 = 0.08) and 1e9 would overflow an int. NaN
    // fails every comparison, so a plain `scale <= 0` check would let it through.
    const double bad[] = {0,  -1, 0.0001, std::nan(""), std::numeric_limits<double>::infinity(),
                          1e9};
    Raster out;
    for (double s : bad) EXPECT_THROW(renderFrame({}, s, out, kWhite), std::invalid_argument) << s;
}

// At scale 1 with the 1x raster and at scale 2 with the 2x raster, a picture at whole texel
// positions lands texel for texel, whatever its bounds' origin.
TEST(RenderFrame, WholeTexelPlacementCopiesTheRasterExactly) {
    // `x, y` is the placement in units; `px, py` is the frame pixel where texel (0, 0) must land,
    // which is negative when the picture is clipped at the top left.
    struct Case {
        double scale;
        double x, y;
        int px, py;
    };
    // The pixel is (placement + bounds origin) * scale: for the third case (20.5 - 5) * 2 = 31 and
    // (30.5 + 2) * 2 = 65.
    const Case cases[] = {
        {1, 20, 30, 15, 32},      // bounds start at (-5, 2)
        {2, 20, 30, 30, 64},      // 2 texels per unit
        {2, 20.5, 30.5, 31, 65},  // half units are whole texels at 2x
        {1, -3, -4, -8, -2},      // clipped at the top left corner
        {1, 780, 470, 775, 472},  // clipped at the bottom right corner
    };
    // Different seeds make the two rasters unrelated, so sampling the wrong one fails at once.
    // Their partly transparent texels also show whether alpha is copied intact.
    auto r1 = test::noiseRaster(37, 23, 1, false);
    auto r2 = test::noiseRaster(74, 46, 2, false);
    ImageDef pic = makePicture({-5, 2, 37, 23}, r1, r2);
    for (const Case& c : cases) {
        Raster out;
        renderFrame({{&pic, at(c.x, c.y), 1}}, c.scale, out, kClear);
        const Raster& src = c.scale > 1 ? *r2 : *r1;
        // Covers the whole frame, not just the picture, so a stray write outside the placed raster
        // fails too.
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                int i = x - c.px, j = y - c.py;
                bool inside = i >= 0 && j >= 0 && i < src.width && j < src.height;
                Rgba want = inside ? pixelAt(src, i, j) : Rgba{};
                ASSERT_EQ(pixelAt(out, x, y), want)
                    << "scale " << c.scale << " at " << x << "," << y;
            }
    }
}

TEST(RenderFrame, ItemAlphaBlendsOverTheBackground) {
    // `texel` and `want` are premultiplied, while `background` is a packed straight colour.
    // `alpha` scales all four channels of the texel before the blend.
    struct Case {
        const char* what;
        Rgba texel;
        double alpha;
        std::uint32_t background;
        Rgba want;
    };
    // Each result is texel * alpha + background * (1 - source alpha). For the half-covered texel,
    // red is 100 + 255 * (1 - 128/255) = 227, while green and blue keep only the 127 of the
    // background.
    const Case cases[] = {
        {"black at 50% over white", {0, 0, 0, 255}, 0.5, kWhite, {128, 128, 128, 255}},
        {"black at 25% over white", {0, 0, 0, 255}, 0.25, kWhite, {191, 191, 191, 255}},
        {"red at 50% over blue", {255, 0, 0, 255}, 0.5, 0x0000FFFF, {128, 0, 127, 255}},
        {"half-covered texel over white", {100, 0, 0, 128}, 1, kWhite, {227, 127, 127, 255}},
        {"white at 50% over nothing", {255, 255, 255, 255}, 0.5, kClear, {128, 128, 128, 128}},
        {"alpha above 1 counts as 1", {10, 20, 30, 255}, 3, kWhite, {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        ImageDef pic = makePicture({0, 0, 4, 4}, test::solidRaster(4, 4, c.texel), nullptr);
        Raster out;
        renderFrame({{&pic, at(10, 10), c.alpha}}, 1, out, c.background);
        for (int y = 10; y < 14; ++y)
            for (int x = 10; x < 14; ++x) {
                Rgba got = pixelAt(out, x, y);
                // Colours may be off by one because values such as 127.5 can round either way.
                // Alpha has no such slack: an opaque background must stay exactly opaque.
                EXPECT_NEAR(got.r, c.want.r, 1) << c.what;
                EXPECT_NEAR(got.g, c.want.g, 1) << c.what;
                EXPECT_NEAR(got.b, c.want.b, 1) << c.what;
                EXPECT_EQ(got.a, c.want.a) << c.what;
            }
    }
}

TEST(RenderFrame, PaintsInListOrder) {
    ImageDef red = makePicture({0, 0, 4, 4}, test::solidRaster(4, 4, {255, 0, 0, 255}), nullptr);
    ImageDef blue = makePicture({0, 0, 4, 4}, test::solidRaster(4, 4, {0, 0, 255, 255}), nullptr);
    Raster out;
    // Red covers pixels 0 to 3 and blue 2 to 5, so of the pixels checked below only x = 3 lies
    // under both, and there the later item must win.
    renderFrame({{&red, at(0, 0), 1}, {&blue, at(2, 0), 1}}, 1, out, kWhite);
    EXPECT_EQ(pixelAt(out, 1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(out, 3, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(out, 5, 1), (Rgba{0, 0, 255, 255}));
}

// Texel centres sit at half units: half a unit off the grid shares a texel evenly between two
// pixels, and an edge fades over the half texel beyond it.
TEST(RenderFrame, TexelCentresSitAtHalfUnits) {
    ImageDef dot =
        makePicture({0, 0, 1, 1}, test::solidRaster(1, 1, {255, 255, 255, 255}), nullptr);
    Raster out;
    // The dot spans 0.5 to 1.5 with its texel centre at 1. Pixel centres 0.5 and 1.5 are each half
    // a texel away, so both get 127.5, rounded to 128.
    renderFrame({{&dot, at(0.5, 0), 1}}, 1, out, kClear);
    EXPECT_EQ(pixelAt(out, 0, 0), (Rgba{128, 128, 128, 128}));
    EXPECT_EQ(pixelAt(out, 1, 0), (Rgba{128, 128, 128, 128}));
    // These centres are a whole texel or more from the dot's centre, so its weight there is zero.
    EXPECT_EQ(pixelAt(out, 2, 0), Rgba{});
    EXPECT_EQ(pixelAt(out, 0, 1), Rgba{});

    // A 1x raster at scale 2 (no 2x raster packaged): pixel centres fall at a quarter and
    // three quarters of each texel.
    ImageDef ramp =
        makePicture({0, 0, 2, 2},
                    test::makeRaster(2, 2,
                                     [](int i, int) {
                                         return i ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
                                     }),
                    nullptr);
    renderFrame({{&ramp, at(0, 0), 1}}, 2, out, kClear);
    // Pixel 0 has its centre at 0.25 units, a quarter texel before the first texel's centre: 0.75
    // black and 0.25 transparent, so alpha is 191. Pixel 1 mixes 0.75 black with 0.25 white,
    // giving 64. Past the right edge colour and alpha fade together.
    const Rgba row[] = {{0, 0, 0, 191},       {64, 64, 64, 255}, {191, 191, 191, 255},
                        {191, 191, 191, 191}, {64, 64, 64, 64},  {}};
    // Row 1 lies between the two texel rows, which are alike, so only the horizontal weights show.
    // Row 0 would also fade at the top edge.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(pixelAt(out, x, 1), row[x]) << x;
}

TEST(RenderFrame, RotationTurnsClockwiseOnScreen) {
    ImageDef pair =
        makePicture({0, 0, 2, 1},
                    test::makeRaster(2, 1,
                                     [](int i, int) {
                                         return i ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255};
                                     }),
                    nullptr);
    // In the transform below x becomes 1 - y and y becomes x. The shift by 1 brings the turned
    // picture back into the frame, and texel centres land exactly on pixel centres, so no colours
    // mix.
    Raster out;
    // A quarter turn: the picture's x axis points down the screen.
    renderFrame({{&pair, Matrix{0, 1, -1, 0, 1, 0}, 1}}, 1, out, kClear);
    EXPECT_EQ(pixelAt(out, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(out, 0, 1), (Rgba{0, 0, 255, 255}));
    // The picture's one-unit height now spans x from 0 to 1, so nothing may reach the second
    // column.
    EXPECT_EQ(pixelAt(out, 1, 0), Rgba{});
}

TEST(RenderFrame, ChoosesTheRasterForTheScale) {
    struct Case {
        double scale;
        bool want2x;
    };
    // The 2x raster takes over as soon as the scale exceeds 1, and it is still used at 3, where it
    // has to be magnified.
    const Case cases[] = {{0.5, false}, {1, false}, {1.01, true}, {2, true}, {3, true}};
    ImageDef pic = makePicture({0, 0, 40, 40}, test::solidRaster(40, 40, {255, 0, 0, 255}),
                               test::solidRaster(80, 80, {0, 0, 255, 255}));
    for (const Case& c : cases) {
        Raster out;
        renderFrame({{&pic, at(0, 0), 1}}, c.scale, out, kWhite);
        // The middle of the 40-unit picture, far from the fading edges, so the pixel is pure red
        // or pure blue.
        int mid = int(20 * c.scale);
        EXPECT_EQ(pixelAt(out, mid, mid),
                  c.want2x ? (Rgba{0, 0, 255, 255}) : (Rgba{255, 0, 0, 255}))
            << c.scale;
    }
}

// Premultiplied filtering: a white picture with soft, transparent edges, turned and scaled,
// leaves a white background pure white. Filtering straight colours against transparent
// black would darken every edge pixel.
TEST(RenderFrame, SoftEdgesLeaveNoDarkFringe) {
    // A disc whose cover rises from 0 at the rim to 1 two texels further in. Positions are divided
    // by `size`, so the 1x and 2x rasters show the same shape.
    auto soft = [](int size) {
        return test::makeRaster(size, size, [size](int i, int j) {
            double dx = (i + 0.5) / size - 0.5, dy = (j + 0.5) / size - 0.5;
            double cover = std::clamp((0.5 - std::hypot(dx, dy)) * size / 2, 0.0, 1.0);
            int a = int(std::lround(cover * 255));
            // Premultiplied white has its colour equal to its alpha.
            return Rgba{a, a, a, a};
        });
    };
    ImageDef pic = makePicture({-10, -10, 20, 20}, soft(20), soft(40));
    // The last transform hangs over the bottom right corner, so clipped spans are checked as well.
    const Matrix transforms[] = {Matrix::compose(100.3, 100.7, 2.5, 2.5, 30),
                                 Matrix::compose(300, 200, 0.7, 1.3, -75),
                                 Matrix::compose(799, 479, 3, 3, 10)};
    for (double scale : {1.0, 2.0})
        for (const Matrix& m : transforms)
            for (double alpha : {1.0, 0.6}) {
                Raster out;
                renderFrame({{&pic, m, alpha}}, scale, out, kWhite);
                for (int y = 0; y < out.height; ++y)
                    for (int x = 0; x < out.width; ++x)
                        ASSERT_EQ(pixelAt(out, x, y), (Rgba{255, 255, 255, 255}))
                            << x << "," << y << " scale " << scale << " alpha " << alpha;
            }
}

TEST(RenderFrame, ItemsThatDrawNothing) {
    auto r = test::solidRaster(10, 10, {255, 0, 0, 255});
    ImageDef pic = makePicture({0, 0, 10, 10}, r, test::solidRaster(20, 20, {255, 0, 0, 255}));
    // Zero width leaves no mapping from units to texels, although the raster itself is valid.
    ImageDef noBounds = makePicture({0, 0, 0, 10}, r, nullptr);
    ImageDef noPixels = makePicture({0, 0, 10, 10}, nullptr, nullptr);
    // A copy, because `pic` shares `r`. Dropping four bytes removes one texel while width and
    // height still promise 10 by 10.
    auto torn = std::make_shared<Raster>(*r);
    torn->rgba.resize(torn->rgba.size() - 4);
    ImageDef tornPic = makePicture({0, 0, 10, 10}, torn, nullptr);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();

    struct Case {
        const char* what;
        DrawItem item;
    };
    // The line collapse has determinant 1 * 4 - 2 * 2 = 0, so no inverse exists. The band runs
    // from (0, -900) down to about (1414, 514): its box contains the frame, yet at x = 800 it is
    // still about 100 units above the top edge.
    const Case cases[] = {
        {"no picture", {nullptr, at(100, 100), 1}},
        {"alpha 0", {&pic, at(100, 100), 0}},
        {"alpha below 1/512", {&pic, at(100, 100), 0.001}},
        {"negative alpha", {&pic, at(100, 100), -1}},
        {"alpha not a number", {&pic, at(100, 100), nan}},
        {"zero x scale", {&pic, Matrix::compose(100, 100, 0, 1, 0), 1}},
        {"zero scale", {&pic, Matrix::compose(100, 100, 0, 0, 30), 1}},
        {"collapsed to a line", {&pic, Matrix{1, 2, 2, 4, 100, 100}, 1}},
        {"transform not a number", {&pic, Matrix{nan, 0, 0, 1, 100, 100}, 1}},
        {"infinite position", {&pic, at(inf, 100), 1}},
        {"vanishingly small", {&pic, Matrix::compose(100, 100, 1e-9, 1e-9, 0), 1}},
        {"empty bounds", {&noBounds, at(100, 100), 1}},
        {"no raster", {&noPixels, at(100, 100), 1}},
        {"raster shorter than its size", {&tornPic, at(100, 100), 1}},
        // Fully outside the frame, including the half texel over which edges fade.
        {"left", {&pic, at(-10.5, 100), 1}},
        {"right", {&pic, at(800, 100), 1}},
        {"above", {&pic, at(100, -10.5), 1}},
        {"below", {&pic, at(100, 480), 1}},
        {"far away", {&pic, at(-1e12, 3e15), 1}},
        {"turned just off the left edge", {&pic, Matrix::compose(-7.6, 100, 1, 1, 45), 1}},
        {"a band whose box covers the frame", {&pic, Matrix::compose(0, -900, 200, 1, 45), 1}},
    };
    Raster background;
    for (double scale : {1.0, 2.0}) {
        renderFrame({}, scale, background, kWhite);
        for (const Case& c : cases) {
            Raster out;
            renderFrame({c.item}, scale, out, kWhite);
            EXPECT_EQ(countDifferent(out, background), 0) << c.what << " at scale " << scale;
        }
    }
    // The same picture just inside the left edge does show: the cases above are not vacuous.
    Raster out;
    // One unit right of the "left" case: the last texel's centre is at 0 and the pixel's at 0.5,
    // so half red covers white and leaves green and blue at 127.
    renderFrame({{&pic, at(-9.5, 100), 1}}, 1, out, kWhite);
    EXPECT_EQ(pixelAt(out, 0, 105), (Rgba{255, 127, 127, 255}));
}

}  // namespace
}  // namespace rt
