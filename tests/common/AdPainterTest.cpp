// The house ads on a canvas that records what is painted: always marked "Ad", inside the
// strip or the output, with a close button a finger can hit.
#include "backends/common/AdPainter.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace backend {
namespace {

// Paints nothing: it keeps the texts, counts the shapes and grows one bounding box around
// everything drawn, so a test can check how far an ad reaches without looking at pixels.
struct RecordingCanvas : Canvas {
    bool font = true;
    std::vector<std::string> texts;
    int rects = 0, triangles = 0;
    // The box starts inside out, so the first point sets all four sides. With nothing painted it
    // stays that way and would pass the banner's four bounds; the check for the text rules that
    // case out.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;

    void cover(float x, float y) {
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
    void fillRect(int x, int y, int w, int h, Colour) override {
        ++rects;
        cover(float(x), float(y));
        cover(float(x + w), float(y + h));
    }
    void fillTriangles(const std::vector<Vertex>& points, const std::vector<int>& indices, Colour) override {
        // A fatal assertion returns from this function, so an index outside the points is reported
        // before it is used to read one.
        ASSERT_EQ(indices.size() % 3, 0u);
        for (int i : indices) {
            ASSERT_GE(i, 0);
            ASSERT_LT(std::size_t(i), points.size());
            cover(points[std::size_t(i)].x, points[std::size_t(i)].y);
        }
        triangles += int(indices.size() / 3);
    }
    bool hasFont() const override { return font; }
    // Half the pixel size for each byte: "Ad" at 20 px is 2 * 20 / 2 = 20 wide.
    int measureText(const std::string& text, int px) override { return font ? int(text.size()) * px / 2 : 0; }
    void drawText(const std::string& text, int px, Colour, int cx, int cy) override {
        if (!font) return;  // as a canvas without the typeface does
        texts.push_back(text);
        // cx and cy are the middle of the text, so half its width and height go to each side.
        int w = measureText(text, px);
        cover(float(cx - w / 2), float(cy - px / 2));
        cover(float(cx + w / 2), float(cy + px / 2));
    }
    // Passing through fillRect puts pictures into the box and into the count of rectangles.
    void drawPixels(const Pixels&, int x, int y, int w, int h) override { fillRect(x, y, w, h, {}); }
};

struct Size {
    int w, h;
};
const Size kSizes[] = {{200, 133}, {800, 530}, {1000, 600}, {2560, 1440}, {600, 1000}};

TEST(AdPainter, TheBannerStaysInItsStripAndSaysAd) {
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        RecordingCanvas canvas;
        Layout layout = computeLayout(s.w, s.h);
        AdPainter(canvas).drawBanner(layout.banner);
        EXPECT_THAT(canvas.texts, ::testing::Contains("Ad"));
        EXPECT_GE(canvas.minX, layout.banner.x);
        EXPECT_GE(canvas.minY, layout.banner.y);
        EXPECT_LE(canvas.maxX, layout.banner.x + layout.banner.w);
        EXPECT_LE(canvas.maxY, layout.banner.y + layout.banner.h);
    }
}

TEST(AdPainter, TheInterstitialCoversTheOutputWithABadgeAndACloseButtonInReach) {
    for (Size s : kSizes)
        for (double progress : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " at " + std::to_string(progress));
            RecordingCanvas canvas;
            AdPainter(canvas).drawInterstitial(s.w, s.h, progress);
            EXPECT_THAT(canvas.texts, ::testing::Contains("Ad"));
            // Equality checks two things at once: the painting reaches all four edges of the
            // output, and nothing spills over them.
            EXPECT_EQ(canvas.minX, 0);
            EXPECT_EQ(canvas.minY, 0);
            EXPECT_EQ(canvas.maxX, s.w);
            EXPECT_EQ(canvas.maxY, s.h);
            // The box cannot tell the button from the rest, so its area is asked for separately.
            PixelRect close = closeButtonArea(s.w, s.h);
            EXPECT_GE(close.w, 44);
            EXPECT_GE(close.x, 0);
            EXPECT_GE(close.y, 0);
            EXPECT_LE(close.x + close.w, s.w);
            EXPECT_LE(close.y + close.h, s.h);
        }
}

TEST(AdPainter, WithoutTheTypefaceTheBadgeStillSaysAdInBlocks) {
    RecordingCanvas withFont, without;
    without.font = false;
    // Size and progress are the same for both, so the font alone accounts for the difference in
    // the counts.
    AdPainter(withFont).drawInterstitial(800, 530, 1);
    AdPainter(without).drawInterstitial(800, 530, 1);
    // The block letters are cells of their own on top of what the font version paints.
    EXPECT_GT(without.rects, withFont.rects + 20);
}

}  // namespace
}  // namespace backend
