// The renderer's fast paths (plain copies, spans several pixels at a time, in the widest and
// in the baseline instruction set) against its reference sampler, frames drawn in bands on
// several threads against one thread, and parts of a frame painted alone against the whole
// frame: the same bytes, on random scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Pictures.hpp"
#include "backends/software/SoftwareRenderer.hpp"

namespace rt {
namespace {

using software::Kernels;
using software::renderFrame;

// Texels mostly opaque, clear or soft, as real art is, with runs of each.
std::shared_ptr<Raster> mixedRaster(int width, int height, std::mt19937& gen) {
    std::vector<int> alphas(std::size_t(width) * height);
    int run = 0, a = 255;
    for (int& v : alphas) {
        if (run-- <= 0) {
            run = int(gen() % 12);
            unsigned kind = gen() % 4;
            a = kind == 0 ? 0 : kind == 1 ? int(gen() % 256) : 255;
        }
        v = a;
    }
    return test::makeRaster(width, height, [&](int i, int j) {
        int alpha = alphas[std::size_t(j) * width + i];
        auto c = [&] { return alpha ? int(gen() % unsigned(alpha + 1)) : 0; };
        int r = c(), g = c(), b = c();
        return test::Rgba{r, g, b, alpha};
    });
}

// A dozen pictures and two dozen items: whole and fractional positions, upright and turned, at
// one texel a pixel or not, over the frame's edges too; some faded.
struct RandomScene {
    std::vector<ImageDef> pictures;
    DrawList list;

    explicit RandomScene(std::mt19937& gen) {
        std::uniform_real_distribution<double> unit(0, 1);
        pictures.reserve(12);
        for (int p = 0; p < 12; ++p) {
            int w = 1 + int(gen() % 70), h = 1 + int(gen() % 50);
            pictures.push_back(test::makePicture({-w / 2.0, -double(h), double(w), double(h)}, mixedRaster(w, h, gen),
                                                 mixedRaster(2 * w, 2 * h, gen)));
        }
        for (int item = 0; item < 24; ++item) {
            double x = -40 + unit(gen) * 880, y = -30 + unit(gen) * 540;
            unsigned kind = gen() % 5;
            if (kind == 0) x = std::round(x), y = std::round(y);
            double rotation = kind == 3 ? unit(gen) * 360 : 0;
            double scale = kind == 4 ? 0.3 + unit(gen) * 2 : 1;
            double alpha = gen() % 3 == 0 ? unit(gen) : 1;
            list.push_back({&pictures[gen() % pictures.size()], Matrix::compose(x, y, scale, scale, rotation), alpha});
        }
    }
};

constexpr double kFrameScales[] = {1.0, 2.0, 1.5};

// The same frame to the byte; otherwise the first pixel that differs.
::testing::AssertionResult sameFrame(const Raster& got, const Raster& expected) {
    if (got.width != expected.width || got.height != expected.height)
        return ::testing::AssertionFailure() << "a " << got.width << "x" << got.height << " frame, expected "
                                             << expected.width << "x" << expected.height;
    if (got.rgba == expected.rgba) return ::testing::AssertionSuccess();
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            if (test::pixelAt(got, x, y) != test::pixelAt(expected, x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << test::pixelAt(got, x, y)
                                                     << ", expected " << test::pixelAt(expected, x, y);
    return ::testing::AssertionFailure() << "the bytes differ";
}

TEST(FastKernels, MatchTheReferenceSamplerExactly) {
    std::mt19937 gen(20261223);
    Raster fast, reference;
    for (int round = 0; round < 60; ++round) {
        RandomScene scene(gen);
        for (double frameScale : kFrameScales) {
            renderFrame(scene.list, frameScale, reference, 0x336699FF, Kernels::Reference);
            for (Kernels kernels : {Kernels::Fast, Kernels::Baseline}) {
                renderFrame(scene.list, frameScale, fast, 0x336699FF, kernels);
                ASSERT_TRUE(sameFrame(fast, reference)) << "round " << round << " at scale " << frameScale
                                                     << (kernels == Kernels::Fast ? " (widest kernels)" : " (baseline kernels)");
            }
        }
    }
}

// The first picture drawn goes down with the background; at whole pixels and one texel a
// pixel (as a backdrop is), its pixels are written once. Whatever it is, and whatever is drawn
// over it, the bytes are the reference sampler's, on one thread and in bands.
TEST(FastKernels, AFirstPictureAtWholePixelsGoesOverTheBackgroundExactly) {
    std::mt19937 gen(20261226);
    struct First {
        const char* what;
        Rect bounds;  // where its raster lands on the stage, at one texel a stage unit
        double alpha;
        bool opaque;  // every texel opaque, or mixed as in art
    };
    const First firsts[] = {
        {"a backdrop covering the stage", {0, 0, 800, 480}, 1, true},
        {"a faded backdrop", {0, 0, 800, 480}, 0.6, true},
        {"mixed texels over the top left corner", {-13, -7, 70, 40}, 1, false},
        {"faded, over the bottom right corner", {771, 452, 64, 50}, 0.35, false},
        {"mixed texels inside", {301, 199, 33, 21}, 1, false},
    };
    Raster fast, reference;
    for (const First& f : firsts) {
        auto raster = [&](int scale) {
            const int w = int(f.bounds.width) * scale, h = int(f.bounds.height) * scale;
            return f.opaque ? test::makeRaster(w, h, [&](int, int) {
                return test::Rgba{int(gen() % 256), int(gen() % 256), int(gen() % 256), 255};
            })
                            : mixedRaster(w, h, gen);
        };
        const ImageDef picture = test::makePicture(f.bounds, raster(1), raster(2));
        for (int round = 0; round < 4; ++round) {
            RandomScene scene(gen);
            scene.list.insert(scene.list.begin(), DrawItem{&picture, Matrix{}, f.alpha});
            for (double frameScale : kFrameScales) {
                renderFrame(scene.list, frameScale, reference, 0x336699FF, Kernels::Reference);
                for (const software::RenderOptions& options :
                     {software::RenderOptions(Kernels::Fast, 1), software::RenderOptions(Kernels::Baseline, 1),
                      software::RenderOptions(Kernels::Fast, 3, 7)}) {
                    renderFrame(scene.list, frameScale, fast, 0x336699FF, options);
                    ASSERT_TRUE(sameFrame(fast, reference))
                        << f.what << ", round " << round << " at scale " << frameScale << ", "
                        << (options.kernels == Kernels::Fast ? "widest" : "baseline") << " kernels, "
                        << options.threads << " threads";
                }
            }
        }
    }
}

// Bands of any height, on any number of threads, in whatever order the threads take them.
struct Split {
    int threads, bandRows;
};
constexpr Split kSplits[] = {{2, 0}, {3, 1}, {4, 7}, {8, 13}, {5, 2000}, {0, 0}, {0, 3}, {INT_MAX, 0}};

TEST(Bands, AnySplitDrawsTheSameBytesAsOneThread) {
    std::mt19937 gen(20261225);
    Raster one, reference, banded;
    for (int round = 0; round < 20; ++round) {
        RandomScene scene(gen);
        for (double frameScale : kFrameScales) {
            renderFrame(scene.list, frameScale, one, 0x336699FF, software::RenderOptions(Kernels::Fast, 1));
            renderFrame(scene.list, frameScale, reference, 0x336699FF, software::RenderOptions(Kernels::Reference, 1));
            ASSERT_TRUE(sameFrame(one, reference)) << "round " << round << " at scale " << frameScale;
            for (const Split& split : kSplits)
                for (Kernels kernels : {Kernels::Fast, Kernels::Reference}) {
                    renderFrame(scene.list, frameScale, banded, 0x336699FF,
                                software::RenderOptions(kernels, split.threads, split.bandRows));
                    ASSERT_TRUE(sameFrame(banded, one))
                        << "round " << round << " at scale " << frameScale << ", " << split.threads << " threads, "
                        << split.bandRows << " rows a band" << (kernels == Kernels::Reference ? " (reference)" : "");
                }
        }
    }
}

// Callers on several threads at once: one gets the helpers, the others draw alone, and each
// gets its own frame.
TEST(Bands, CallersOnSeveralThreadsEachGetTheirFrame) {
    std::mt19937 gen(31);
    std::vector<RandomScene> scenes;
    for (int k = 0; k < 4; ++k) scenes.emplace_back(gen);
    std::vector<Raster> expected(scenes.size()), got(scenes.size());
    for (std::size_t k = 0; k < scenes.size(); ++k)
        renderFrame(scenes[k].list, 1.5, expected[k], 0x336699FF, software::RenderOptions(Kernels::Fast, 1));
    std::vector<std::thread> callers;
    for (std::size_t k = 0; k < scenes.size(); ++k)
        callers.emplace_back([&, k] {
            for (int repeat = 0; repeat < 10; ++repeat) {
                renderFrame(scenes[k].list, 1.5, got[k], 0x336699FF, software::RenderOptions(Kernels::Fast, 4, 5));
                if (got[k].rgba != expected[k].rgba) return;
            }
        });
    for (std::thread& t : callers) t.join();
    for (std::size_t k = 0; k < scenes.size(); ++k) EXPECT_TRUE(sameFrame(got[k], expected[k])) << "caller " << k;
}

// Where `area` (clipped to the frame) covers a pixel, `painted` holds `whole`'s; elsewhere `before`'s.
::testing::AssertionResult paintedOnlyInside(const Raster& painted, const Raster& whole, const Raster& before,
                                             backend::PixelRect area) {
    const std::int64_t x0 = std::max(area.x, 0),
                       x1 = std::min<std::int64_t>(std::int64_t(area.x) + area.w, whole.width);
    const std::size_t stride = std::size_t(whole.width) * 4;
    for (int y = 0; y < whole.height; ++y) {
        const bool rowInside = y >= area.y && std::int64_t(y) < std::int64_t(area.y) + area.h && x0 < x1;
        // The row in three parts: left of the area, inside it, right of it.
        const std::int64_t cuts[] = {0, rowInside ? x0 : whole.width, rowInside ? x1 : whole.width, whole.width};
        for (int part = 0; part < 3; ++part) {
            const Raster& expected = part == 1 ? whole : before;
            const std::size_t at = y * stride + std::size_t(cuts[part]) * 4;
            const std::size_t bytes = std::size_t(cuts[part + 1] - cuts[part]) * 4;
            if (bytes == 0 || std::memcmp(&painted.rgba[at], &expected.rgba[at], bytes) == 0) continue;
            for (auto x = cuts[part]; x < cuts[part + 1]; ++x)
                if (test::pixelAt(painted, int(x), y) != test::pixelAt(expected, int(x), y))
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << (part == 1 ? " inside" : " outside") << " the area is "
                           << test::pixelAt(painted, int(x), y) << ", expected " << test::pixelAt(expected, int(x), y);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(RenderArea, PaintsTheWholeFramesBytesInsideAndNothingOutside) {
    std::mt19937 gen(20261224);
    Raster whole, painted, before;
    for (int round = 0; round < 8; ++round) {
        RandomScene scene(gen);
        for (double frameScale : kFrameScales) {
            for (Kernels kernels : {Kernels::Fast, Kernels::Reference}) {
                renderFrame(scene.list, frameScale, whole, 0x336699FF, kernels);
                const int w = whole.width, h = whole.height;
                // What was there before: noise, so that any stray write shows.
                before = whole;
                for (auto& byte : before.rgba) byte = std::uint8_t(gen() >> 13);
                const backend::PixelRect areas[] = {
                    {0, 0, w, h},
                    {int(gen() % unsigned(w)), int(gen() % unsigned(h)), 1 + int(gen() % 97), 1 + int(gen() % 61)},
                    {int(gen() % unsigned(w)), 0, 1, h},   // one column
                    {0, int(gen() % unsigned(h)), w, 1},   // one row
                    {-35, -20, 90 + int(gen() % 50), 70},  // over the top left corner
                    {w - 41, h - 13, 300, 300},            // over the bottom right one
                    {INT_MIN / 2, 17, INT_MAX, 3},         // wider than any frame
                };
                for (const backend::PixelRect& area : areas) {
                    // On one thread, and in bands on several.
                    for (const Split& split : {Split{1, 0}, kSplits[round % std::size(kSplits)]}) {
                        painted = before;
                        software::renderArea(scene.list, frameScale, painted, area, 0x336699FF,
                                             software::RenderOptions(kernels, split.threads, split.bandRows));
                        ASSERT_TRUE(paintedOnlyInside(painted, whole, before, area))
                            << "round " << round << " at scale " << frameScale << ", area " << area.x << "," << area.y
                            << " " << area.w << "x" << area.h << ", " << split.threads << " threads, " << split.bandRows
                            << " rows a band";
                    }
                }
            }
        }
    }
}

TEST(RenderArea, AnEmptyOrOutsideAreaPaintsNothing) {
    std::mt19937 gen(7);
    RandomScene scene(gen);
    Raster frame;
    renderFrame({}, 1, frame, 0x000000FF);
    const Raster before = frame;
    const backend::PixelRect areas[] = {{10, 10, 0, 5},   {10, 10, 5, 0},   {10, 10, -5, 5},
                                        {800, 0, 10, 10}, {0, 480, 10, 10}, {-10, -10, 10, 10}};
    for (const backend::PixelRect& area : areas) {
        software::renderArea(scene.list, 1, frame, area, 0xFFFFFFFF);
        ASSERT_EQ(frame.rgba, before.rgba) << area.x << "," << area.y << " " << area.w << "x" << area.h;
    }
}

TEST(RenderArea, RefusesARasterThatIsNotTheFrame) {
    Raster frame;
    renderFrame({}, 1, frame, 0x000000FF);
    const backend::PixelRect area{0, 0, 10, 10};
    // The frame of another scale, a raster never drawn, and one whose pixels do not match its size.
    EXPECT_THROW(software::renderArea({}, 2, frame, area, 0xFFFFFFFF), std::invalid_argument);
    Raster empty;
    EXPECT_THROW(software::renderArea({}, 1, empty, area, 0xFFFFFFFF), std::invalid_argument);
    Raster truncated = frame;
    truncated.rgba.resize(truncated.rgba.size() - 4);
    EXPECT_THROW(software::renderArea({}, 1, truncated, area, 0xFFFFFFFF), std::invalid_argument);
    EXPECT_THROW(software::renderArea({}, 0, frame, area, 0xFFFFFFFF), std::invalid_argument);
}

}  // namespace
}  // namespace rt
