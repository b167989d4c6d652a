#include "backends/common/Layout.hpp"

#include <gtest/gtest.h>

namespace backend {
namespace {

struct LayoutCase {
    int width, height;
    PixelRect banner, stage;
    int density;
};

TEST(Layout, AnAdNetworksBannerKeepsItsOwnStripAndTheStageFitsBelowIt) {
    const LayoutCase cases[] = {
        // a 60-pixel banner over 800x540: the stage fills what is left
        {800, 540, {0, 0, 800, 60}, {0, 60, 800, 480}, 1},
        // a short banner on a wide screen: bars beside the stage
        {1000, 530, {0, 0, 1000, 30}, {83, 30, 833, 500}, 2},
        // a banner taller than half the screen is held to half of it
        {800, 400, {0, 0, 800, 200}, {233, 200, 333, 200}, 1},
    };
    const int banners[] = {60, 30, 300};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const LayoutCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " with a banner of " << banners[i]);
        Layout l = computeLayout(c.width, c.height, banners[i]);
        EXPECT_EQ(l.banner, c.banner);
        EXPECT_EQ(l.stage, c.stage);
        EXPECT_EQ(l.density, c.density);
        EXPECT_LE(l.banner.y + l.banner.h, l.stage.y);
        EXPECT_LE(l.stage.y + l.stage.h, c.height);
    }
}

TEST(Layout, StripOnTopAndStageCentredBelowIt) {
    const LayoutCase cases[] = {
        // exactly the stage and its strip
        {800, 530, {0, 0, 800, 50}, {0, 50, 800, 480}, 1},
        // wider: bars left and right, the strip still spans the window
        {1000, 530, {0, 0, 1000, 50}, {100, 50, 800, 480}, 1},
        // taller: the stage sits in the middle of what the strip leaves
        {800, 730, {0, 0, 800, 50}, {0, 150, 800, 480}, 1},
        // twice the size, as on a high-density display: the 2x pictures
        {1600, 1060, {0, 0, 1600, 100}, {0, 100, 1600, 960}, 2},
        // smaller than the stage
        {400, 400, {0, 0, 400, 25}, {0, 92, 400, 240}, 1},
        {1000, 600, {0, 0, 1000, 57}, {47, 57, 906, 543}, 2},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Layout l = computeLayout(c.width, c.height);
        EXPECT_EQ(l.banner, c.banner);
        EXPECT_EQ(l.stage, c.stage);
        EXPECT_EQ(l.density, c.density);
        // The banner never covers the game.
        EXPECT_LE(l.banner.y + l.banner.h, l.stage.y);
        EXPECT_LE(l.stage.x + l.stage.w, c.width);
        EXPECT_LE(l.stage.y + l.stage.h, c.height);
    }
}

TEST(Layout, DegenerateOutputStillGivesAUsableLayout) {
    Layout l = computeLayout(0, -5);
    EXPECT_GE(l.stage.w, 1);
    EXPECT_GE(l.stage.h, 1);
    EXPECT_GT(l.scale, 0);
}

TEST(Layout, WindowPointsMapThroughTheLetterbox) {
    Layout l = computeLayout(1000, 530);  // stage at x 100..900, y 50..530, scale 1
    struct Case {
        double x, y;
        std::optional<rt::Point> stage;
    } cases[] = {
        {100, 50, rt::Point{0, 0}},
        {899.5, 529.5, rt::Point{799.5, 479.5}},
        {500.25, 290.75, rt::Point{400.25, 240.75}},
        // Beside the stage the pointer is at the stage's nearest edge: over a bar, the
        // banner strip, or both at once in a corner.
        {50, 300, rt::Point{0, 250}},
        {960, 100, rt::Point{800, 50}},
        {500, 49.9, rt::Point{400, 0}},
        {500, 0, rt::Point{400, 0}},
        {999, 0, rt::Point{800, 0}},
        {-1, 300, std::nullopt},          // outside the window
        {1000, 300, std::nullopt},
        {500, 530, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::optional<rt::Point> p = stagePointAt(l, c.x, c.y);
        ASSERT_EQ(p.has_value(), c.stage.has_value());
        if (p) {
            EXPECT_DOUBLE_EQ(p->x, c.stage->x);
            EXPECT_DOUBLE_EQ(p->y, c.stage->y);
        }
    }
}

TEST(Layout, OnlyAPressOverTheStageIsOneOnTheStage) {
    Layout l = computeLayout(1000, 530);
    EXPECT_TRUE(pressesStage(l, 100, 50));
    EXPECT_TRUE(pressesStage(l, 899.5, 529.5));
    const rt::Point beside[] = {{99.5, 300}, {900, 300}, {500, 49.5}, {50, 10}};
    for (rt::Point p : beside) EXPECT_FALSE(pressesStage(l, p.x, p.y)) << p.x << "," << p.y;
}

TEST(Layout, ScaledStageMapsBackToTheSameStagePoint) {
    Layout l = computeLayout(1000, 600);
    for (rt::Point s : {rt::Point{0, 0}, rt::Point{123.5, 45.25}, rt::Point{799, 479}}) {
        rt::Point out = l.toOutput(s);
        std::optional<rt::Point> back = stagePointAt(l, out.x, out.y);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, s.x, 1e-9);
        EXPECT_NEAR(back->y, s.y, 1e-9);
    }
}

}  // namespace
}  // namespace backend
