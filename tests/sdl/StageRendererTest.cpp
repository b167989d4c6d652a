/*
 * Checks drawing through an SDL renderer without a window: SDL's software renderer writes into a
 * plain surface whose bytes are then read back. One test covers the colour arithmetic alone, one
 * compares a whole app frame with the software renderer's output for the same draw list, and one
 * feeds in a picture that cannot be decoded. The frame comparison allows small differences inside
 * the stage but demands exact background colour at the points sampled outside it.
 */
#include "backends/sdl/StageRenderer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "backends/software/SoftwareRenderer.hpp"
#include "support/AppRuntime.hpp"

namespace sdl {
namespace {

// Each colour byte becomes colour * 255 / alpha, rounded and capped at 255: 64 at alpha 128 gives
// 127.5, stored as 128, and 200 at alpha 100 would give 510, stored as 255.
TEST(StageRenderer, UnpremultiplyRestoresStraightColour) {
    std::uint8_t px[] = {
        128, 64, 0, 128,   // half-covered orange
        0, 0, 0, 0,        // empty stays empty
        10, 20, 30, 255,   // opaque unchanged
        1, 1, 1, 2,        // tiny coverage does not overflow
        200, 200, 200, 100,  // more colour than coverage (invalid input): clamped
    };
    // The count is in pixels, not bytes: 5 pixels are the 20 bytes compared below.
    unpremultiply(px, 5);
    const std::uint8_t want[] = {255, 128, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255, 128, 128, 128, 2, 255, 255, 255, 100};
    for (std::size_t i = 0; i < sizeof want; ++i) EXPECT_EQ(px[i], want[i]) << "byte " << i;
}

// The renderer draws straight into the surface's memory, so it is destroyed first. If the surface
// cannot be made, the renderer stays null too, which is why the tests check only the renderer.
struct Surface {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    Surface(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~Surface() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness. Rows are stepped by
    // pitch, which may be larger than w * 4.
    const std::uint8_t* pixel(int x, int y) const {
        return static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    }
};

// The app's first screen drawn through an SDL renderer into a letterboxed layout matches the
// reference renderer's frame of the same list, and nothing is drawn outside the stage.
TEST(StageRenderer, DrawsTheFrameLikeTheReferenceRendererInsideTheStageOnly) {
    fixture::AppRuntime app;
    app.runtime.advanceFrames(120);
    app.runtime.pointerMove(700, 60);
    app.runtime.advanceFrames(1);
    rt::DrawList list = app.runtime.drawList();
    ASSERT_GT(list.size(), 5u);

    const int width = 1000, height = 530;  // stage 800x480 at (100, 50), 1x pictures
    Surface target(width, height);
    ASSERT_TRUE(target.renderer) << SDL_GetError();
    // The same colour as the reference's background, 0x010203ff, so stage pixels that no picture
    // covers agree. It also marks what must stay untouched outside the stage.
    SDL_SetRenderDrawColor(target.renderer, 1, 2, 3, 255);
    SDL_RenderClear(target.renderer);
    std::ostringstream diagnostics;
    StageRenderer renderer(target.renderer, diagnostics);
    backend::Layout layout = backend::computeLayout(width, height);
    renderer.draw(list, layout);
    SDL_RenderPresent(target.renderer);
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_GT(renderer.textureCount(), 5u);

    rt::Raster reference;
    software::renderFrame(list, 1, reference, 0x010203ff);
    double total = 0;
    int far = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* got = target.pixel(layout.stage.x + x, layout.stage.y + y);
            const std::uint8_t* want = &reference.rgba[(std::size_t(y) * 800 + std::size_t(x)) * 4];
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(int(got[c]) - int(want[c]));
                total += d;
                worst = std::max(worst, d);
            }
            // A pixel counts once, by its worst channel; fewer than 768 of the 384000 may be this
            // far off.
            if (worst > 48) ++far;
        }
    // Both filter differently along picture edges; the pictures themselves must agree.
    EXPECT_LT(total / (800.0 * 480 * 3), 1.0);
    EXPECT_LT(far, 800 * 480 / 500);

    // The stage spans columns 100 to 899, so 99 and 900 are the bar columns touching it.
    for (int y = 0; y < height; ++y)
        for (int x : {0, 99, 900, 999}) {
            const std::uint8_t* p = target.pixel(x, y);
            ASSERT_EQ(p[0] | p[1] << 8 | p[2] << 16, 1 | 2 << 8 | 3 << 16) << "at " << x << "," << y;
        }
    for (int x = 0; x < width; x += 7) {
        const std::uint8_t* p = target.pixel(x, 49);
        ASSERT_EQ(p[0] | p[1] << 8 | p[2] << 16, 1 | 2 << 8 | 3 << 16) << "over the banner strip at " << x;
    }
}

TEST(StageRenderer, PictureThatCannotBeDecodedIsSkippedAndReportedOnce) {
    auto lib = std::make_shared<rt::Library>();
    rt::ImageDef broken;
    broken.name = "broken";
    broken.bounds = {0, 0, 10, 10};
    broken.png1x = {1, 2, 3};
    lib->images.push_back(broken);
    // The items point into the library's vector, so the list is built only after the last
    // push_back, which could move the images.
    rt::DrawList list{{&lib->images[0], rt::Matrix{}, 1}, {&lib->images[0], rt::Matrix{}, 1}};

    Surface target(800, 530);
    ASSERT_TRUE(target.renderer);
    rt::LinePlatform platform;
    // The runtime is the only link between the platform and the picture's report, so it has to
    // exist before the first draw.
    rt::Runtime runtime(platform, {"", 1});
    std::ostringstream diagnostics;
    StageRenderer renderer(target.renderer, diagnostics);
    renderer.draw(list, backend::computeLayout(800, 530));
    renderer.draw(list, backend::computeLayout(800, 530));
    // The picture reports itself, as it does for every backend; the renderer adds nothing.
    EXPECT_EQ(diagnostics.str(), "");
    // Two items drawn in two frames make four uses of the picture, yet one report.
    ASSERT_EQ(platform.logs().size(), 1u);
    EXPECT_EQ(platform.logs()[0].rfind("picture broken: undecodable 1x PNG", 0), 0u) << platform.logs()[0];
    ASSERT_EQ(platform.lines().size(), 1u);
    EXPECT_EQ(platform.lines()[0], "trace " + platform.logs()[0]);
    EXPECT_EQ(renderer.textureCount(), 0u);
}

}  // namespace
}  // namespace sdl
