#include "backends/sdl/SurfaceStage.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "backends/common/ChangedAreas.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "support/AppRuntime.hpp"

namespace sdl {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr makeSurface(int w, int h, Uint32 format) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format), SDL_FreeSurface);
}

Uint32 pixelAt(const SDL_Surface& s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch + x * s.format->BytesPerPixel;
    if (s.format->BytesPerPixel == 2) return *reinterpret_cast<const Uint16*>(p);
    return *reinterpret_cast<const Uint32*>(p);
}

// The reference frame's pixel as the surface's format holds it (alpha, where it has one, opaque).
Uint32 expectedAt(const SDL_Surface& s, const rt::Raster& frame, int fx, int fy) {
    const std::uint8_t* p = &frame.rgba[(std::size_t(fy) * std::size_t(frame.width) + std::size_t(fx)) * 4];
    return SDL_MapRGBA(s.format, p[0], p[1], p[2], 255);
}

// Every pixel of the stage equals the headless frame; a message names the first that does not.
std::string stageDiffers(const SDL_Surface& s, const backend::Layout& layout, const rt::Raster& frame) {
    for (int y = 0; y < layout.stage.h; ++y)
        for (int x = 0; x < layout.stage.w; ++x)
            if (pixelAt(s, layout.stage.x + x, layout.stage.y + y) != expectedAt(s, frame, x, y))
                return "stage pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
    return "";
}

struct FormatCase {
    const char* name;
    Uint32 format;
    int width, height;  // the window, in output pixels
};

class SurfaceStageFormats : public testing::TestWithParam<FormatCase> {};

// Areas come out as the headless frame has them, in the surface's own format; nothing outside
// them, or outside the stage, is touched.
TEST_P(SurfaceStageFormats, PaintsTheHeadlessFramesPixelsInsideTheAreasOnly) {
    const FormatCase& c = GetParam();
    fixture::AppRuntime app;
    app.runtime.advanceFrames(120);
    const rt::DrawList list = app.runtime.drawList();
    const backend::Layout layout = backend::computeLayout(c.width, c.height);
    rt::Raster frame;
    software::renderFrame(list, layout.scale, frame, 0x000000ff);

    SurfacePtr target = makeSurface(c.width, c.height, c.format);
    ASSERT_TRUE(target) << SDL_GetError();
    const Uint32 untouched = SDL_MapRGBA(target->format, 1, 2, 3, 255);
    SDL_FillRect(target.get(), nullptr, untouched);
    std::ostringstream diagnostics;
    SurfaceStage stage(diagnostics);
    // One area reaching over the stage's top-left corner into the bars and banner strip, one
    // inside, one past the surface's right and bottom edges.
    const backend::PixelRect areas[] = {
        {layout.stage.x - 30, layout.stage.y - 20, 150, 90},
        {layout.stage.x + 301, layout.stage.y + 157, 73, 41},
        {c.width - 40, c.height - 25, 100, 100},
    };
    for (const backend::PixelRect& a : areas) stage.paint(list, layout, a, *target);
    EXPECT_EQ(diagnostics.str(), "");

    int painted = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            bool inArea = false;
            for (const backend::PixelRect& a : areas) inArea = inArea || a.contains(x, y);
            const Uint32 got = pixelAt(*target, x, y);
            if (inArea && layout.stage.contains(x, y)) {
                ++painted;
                ASSERT_EQ(got, expectedAt(*target, frame, x - layout.stage.x, y - layout.stage.y))
                    << "at " << x << "," << y;
            } else {
                ASSERT_EQ(got, untouched) << "painted outside the areas' stage part at " << x << "," << y;
            }
        }
    EXPECT_GT(painted, 120 * 70);
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceStageFormats,
                         testing::Values(
                             // X visuals of depth 24 and 32, the stage at 1x between bars
                             FormatCase{"xrgb", SDL_PIXELFORMAT_RGB888, 1000, 530},
                             FormatCase{"argb", SDL_PIXELFORMAT_ARGB8888, 1000, 530},
                             FormatCase{"xbgr", SDL_PIXELFORMAT_BGR888, 1000, 530},
                             FormatCase{"rgba", SDL_PIXELFORMAT_RGBA8888, 1000, 530},
                             // a 16-bit display goes through SDL's conversion
                             FormatCase{"rgb565", SDL_PIXELFORMAT_RGB565, 1000, 530},
                             // a larger window: the 2x pictures, scaled by an uneven factor
                             FormatCase{"xrgb_scaled", SDL_PIXELFORMAT_RGB888, 1000, 600}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Through the preloader's animation the still bottom of the list becomes one picture; the
// frames painted from it stay the headless frames exactly, and it is let go when a bottom item
// moves or the window changes size.
TEST(SurfaceStage, StillPictureGivesTheSameFramesAndGoesWhenTheBottomMoves) {
    fixture::AppRuntime app;
    app.runtime.advanceFrames(300);
    backend::Layout layout = backend::computeLayout(800, 530);
    SurfacePtr target = makeSurface(800, 530, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(target);
    std::ostringstream diagnostics;
    SurfaceStage stage(diagnostics);
    rt::DrawList shown = app.runtime.drawList();
    stage.paint(shown, layout, layout.stage, *target);
    auto paintChanges = [&](const rt::DrawList& list) {
        for (const backend::PixelRect& a : backend::changedAreas(shown, list, layout))
            stage.paint(list, layout, a, *target);
        shown = list;
    };
    rt::Raster frame;
    for (int i = 0; i < SurfaceStage::kSettleFrames + 30; ++i) {
        app.runtime.advanceFrames(1);
        paintChanges(app.runtime.drawList());
        if (i % 10 == 9) {
            software::renderFrame(shown, layout.scale, frame, 0x000000ff);
            ASSERT_EQ(stageDiffers(*target, layout, frame), "") << "after frame " << i;
        }
    }
    ASSERT_GT(stage.stillItems(), 0u) << "nothing at the bottom of the preloader stays still";
    ASSERT_LT(stage.stillItems(), shown.size());

    // The bottom picture moves: what lies under it must come from the new list.
    rt::DrawList moved = shown;
    moved[0].transform.tx += 3;
    moved[0].transform.ty += 2;
    paintChanges(moved);
    EXPECT_EQ(stage.stillItems(), 0u);
    software::renderFrame(moved, layout.scale, frame, 0x000000ff);
    EXPECT_EQ(stageDiffers(*target, layout, frame), "");

    // The window grows: the next frames are painted at the new scale.
    for (int i = 0; i < 3 * SurfaceStage::kSettleFrames && stage.stillItems() == 0; ++i) {
        app.runtime.advanceFrames(1);
        paintChanges(app.runtime.drawList());
    }
    ASSERT_GT(stage.stillItems(), 0u);
    layout = backend::computeLayout(1000, 600);
    target = makeSurface(1000, 600, SDL_PIXELFORMAT_RGB888);
    stage.forget();
    app.runtime.advanceFrames(1);
    shown = app.runtime.drawList();
    stage.paint(shown, layout, {0, 0, 1000, 600}, *target);
    for (int i = 0; i < 3 * SurfaceStage::kSettleFrames && stage.stillItems() == 0; ++i) {
        app.runtime.advanceFrames(1);
        paintChanges(app.runtime.drawList());
    }
    for (int i = 0; i < 5; ++i) {
        app.runtime.advanceFrames(1);
        paintChanges(app.runtime.drawList());
    }
    EXPECT_GT(stage.stillItems(), 0u);
    software::renderFrame(shown, layout.scale, frame, 0x000000ff);
    EXPECT_EQ(stageDiffers(*target, layout, frame), "");
    EXPECT_EQ(diagnostics.str(), "");
}

}  // namespace
}  // namespace sdl
