// The dressed bars on a backdrop of four colours: they carry on its edges, meet the stage
// without a seam, paint each pixel around the stage once and none on it, and are made again
// for a new backdrop or layout but not for what moves over the backdrop.
#include "backends/common/SideBars.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "backends/software/SoftwareRenderer.hpp"
#include "support/RasterCanvas.hpp"

namespace backend {
namespace {

// The backdrop's colour at a stage point: red above y = 240 and blue-ish below; more green
// left of x = 400; and a band every 40 units in the third channel.
Colour backdropColour(int x, int y) {
    return {std::uint8_t(y < 240 ? 200 : 40), std::uint8_t(x < 400 ? 180 : 60), std::uint8_t(y / 40 % 2 ? 150 : 30),
            255};
}

std::shared_ptr<rt::ImageDef> stagePicture(Colour (*colour)(int, int), const std::string& name) {
    auto image = std::make_shared<rt::ImageDef>();
    image->name = name;
    image->bounds = {0, 0, kStageWidth, kStageHeight};
    auto r = std::make_shared<rt::Raster>();
    r->width = kStageWidth;
    r->height = kStageHeight;
    r->rgba.resize(std::size_t(r->width) * std::size_t(r->height) * 4);
    for (int y = 0; y < r->height; ++y)
        for (int x = 0; x < r->width; ++x) {
            Colour c = colour(x, y);
            std::uint8_t* p = &r->rgba[(std::size_t(y) * std::size_t(r->width) + std::size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    image->decoded1x = r;
    return image;
}

struct SideBarsTest : ::testing::Test {
    std::shared_ptr<rt::ImageDef> backdrop = stagePicture(backdropColour, "backdrop");
    std::shared_ptr<rt::ImageDef> item = stagePicture([](int, int) { return Colour{0, 255, 0, 255}; }, "item");
    rt::DrawList list{{backdrop.get(), {}, 1}};

    SideBarsTest() { item->bounds = {0, 0, 60, 60}; }
};

int distance(Colour a, Colour b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

TEST_F(SideBarsTest, CarryOnTheBackdropsEdgesDarkerAndSofterFartherOut) {
    SideBars bars;
    bars.follow(list, computeLayout(2532, 1170));
    ASSERT_TRUE(bars.dressed());
    struct Case {
        rt::Point at;
        Colour edge;  // the backdrop's colour at the nearest point of the stage
    };
    const Case beside[] = {
        {{-2, 100}, backdropColour(0, 100)},    {{-2, 420}, backdropColour(0, 420)},
        {{802, 100}, backdropColour(799, 100)}, {{802, 430}, backdropColour(799, 430)},
        {{100, -2}, backdropColour(100, 0)},    {{700, 482}, backdropColour(700, 479)},
    };
    for (const Case& c : beside) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EXPECT_LE(distance(bars.colourAt(c.at), c.edge), 3);
        // Farther out: the same colour a little darker, the band's edges blurred away.
        rt::Point far{c.at.x < 0 ? -170 : c.at.x > 800 ? 970 : c.at.x, c.at.y < 0 ? -50 : c.at.y > 480 ? 530 : c.at.y};
        Colour f = bars.colourAt(far);
        EXPECT_LT(f.r + f.g, c.edge.r + c.edge.g) << "not darker far out";
        EXPECT_GT(f.r + f.g, (c.edge.r + c.edge.g) / 2) << "far too dark far out";
    }
    // Beside the stage a band keeps its edges; far out it is a blur of its neighbours.
    EXPECT_LE(distance(bars.colourAt({-1, 75}), backdropColour(0, 75)), 3);
    Colour blurred = bars.colourAt({-170, 75});
    EXPECT_GT(blurred.b, 30 + 20);
    EXPECT_LT(blurred.b, 150 - 40);
}

TEST_F(SideBarsTest, MeetTheStageWithoutASeam) {
    for (std::pair<int, int> size : {std::pair{2532, 1170}, {1024, 768}, {1000, 600}, {333, 999}}) {
        const int w = size.first, h = size.second;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Layout layout = computeLayout(w, h);
        rt::Raster out{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 0)}, stage;
        software::renderFrame(list, layout.scale, stage, 0x000000ff);
        SideBars bars;
        bars.follow(list, layout);
        fixture::RasterCanvas canvas(out);
        bars.paint(canvas);
        const PixelRect& s = layout.stage;
        auto bar = [&](int x, int y) {
            const std::uint8_t* p = &out.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            return Colour{p[0], p[1], p[2], 255};
        };
        auto onStage = [&](int x, int y) {
            const std::uint8_t* p = &stage.rgba[(std::size_t(y) * std::size_t(stage.width) + std::size_t(x)) * 4];
            return Colour{p[0], p[1], p[2], 255};
        };
        // Across each edge (against the stage's pixels a little way in, the outermost being
        // the picture's smoothed edge), away from where the backdrop's colour changes along it.
        auto awayFromChange = [&](double units, int period) {
            double m = std::fmod(units, period);
            return m > 6 && m < period - 6;
        };
        for (int y = 0; y < s.h; ++y) {
            if (!awayFromChange(y / layout.scaleY(), 40)) continue;
            if (s.x > 0) {
                EXPECT_LE(distance(bar(s.x - 1, s.y + y), onStage(2, y)), 12) << "left, row " << y;
                EXPECT_LE(distance(bar(s.x + s.w, s.y + y), onStage(s.w - 3, y)), 12) << "right, row " << y;
            }
        }
        for (int x = 0; x < s.w; ++x) {
            if (!awayFromChange(x / layout.scaleX(), 400)) continue;
            if (s.y > 0) {
                EXPECT_LE(distance(bar(s.x + x, s.y - 1), onStage(x, 2)), 12) << "above, column " << x;
            }
            if (s.y + s.h < h) {
                EXPECT_LE(distance(bar(s.x + x, s.y + s.h), onStage(x, s.h - 3)), 12) << "below, column " << x;
            }
        }
    }
}

// Counts what is painted on each pixel.
struct CountingCanvas : Canvas {
    int width, height;
    std::vector<int> count;
    std::vector<Colour> colour;
    CountingCanvas(int w, int h) : width(w), height(h), count(std::size_t(w * h)), colour(std::size_t(w * h)) {}
    void fillRect(int x, int y, int w, int h, Colour c) override {
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px) {
                ASSERT_TRUE(px >= 0 && py >= 0 && px < width && py < height) << px << "," << py;
                ++count[std::size_t(py * width + px)];
                colour[std::size_t(py * width + px)] = c;
            }
    }
    void fillTriangles(const std::vector<Vertex>&, const std::vector<int>&, Colour) override { FAIL(); }
    bool hasFont() const override { return false; }
    int measureText(const std::string&, int) override { return 0; }
    void drawText(const std::string&, int, Colour, int, int) override { FAIL(); }
    void drawPixels(const Pixels& p, int x, int y, int w, int h) override {
        ASSERT_GT(p.width, 0);
        ASSERT_GT(p.height, 0);
        ASSERT_NE(p.rgba, nullptr);
        ++pictures;
        fillRect(x, y, w, h, {p.rgba[0], p.rgba[1], p.rgba[2], 255});
    }
    int pictures = 0;
};

TEST_F(SideBarsTest, PaintEveryPixelAroundTheStageOnceAndNoneOnIt) {
    const std::pair<int, int> sizes[] = {{2532, 1170}, {2048, 1536}, {800, 530}, {1000, 600}, {333, 999}, {1, 1}};
    for (bool dressed : {true, false}) {
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (dressed ? " dressed" : " plain"));
            const Layout layout = computeLayout(w, h);
            SideBars bars;
            bars.follow(dressed ? list : rt::DrawList{}, layout);
            CountingCanvas canvas(w, h);
            bars.paint(canvas);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    wrong += canvas.count[std::size_t(y * w + x)] != (layout.stage.contains(x, y) ? 0 : 1);
            EXPECT_EQ(wrong, 0);
            if (!dressed) {
                EXPECT_EQ(canvas.pictures, 0);
                EXPECT_EQ(distance(canvas.colour[0], kBarColour), 0) << "not the plain bars";
            }
            // Painting a part of the output paints only what meets it.
            CountingCanvas part(w, h);
            const PixelRect inside{layout.stage.x + 1, layout.stage.y + 1, 1, 1};
            bars.paint(part, &inside);
            EXPECT_EQ(std::count(part.count.begin(), part.count.end(), 1), 0) << "painted beside a part on the stage";
        }
    }
}

TEST_F(SideBarsTest, AreMadeAgainForANewBackdropOrLayoutOnly) {
    SideBars bars;
    const Layout phone = computeLayout(2532, 1170), tablet = computeLayout(2048, 1536);
    EXPECT_TRUE(bars.follow(list, phone));
    const Colour before = bars.colourAt({-10, 100});
    EXPECT_FALSE(bars.follow(list, phone));
    // An item carried to the stage's edge, or moving anywhere over the backdrop.
    rt::DrawList carried = list;
    carried.push_back({item.get(), {1, 0, 0, 1, -30, 70}, 1});
    EXPECT_FALSE(bars.follow(carried, phone));
    carried.back().transform.ty = 300;
    EXPECT_FALSE(bars.follow(carried, phone));
    EXPECT_EQ(distance(bars.colourAt({-10, 100}), before), 0);

    EXPECT_TRUE(bars.follow(list, tablet));
    // Another screen: its backdrop over the old one, then alone.
    auto next = stagePicture([](int, int) { return Colour{10, 20, 30, 255}; }, "next");
    rt::DrawList screen = list;
    screen.push_back({next.get(), {}, 1});
    EXPECT_TRUE(bars.follow(screen, tablet));
    EXPECT_LE(distance(bars.colourAt({-2, 100}), Colour{10, 20, 30, 255}), 2) << "not the backdrop on top";
    // Half faded in over the old one.
    screen.back().alpha = 0.5;
    EXPECT_TRUE(bars.follow(screen, tablet));
    const Colour old = backdropColour(0, 100);
    EXPECT_LE(distance(bars.colourAt({-2, 100}), Colour{std::uint8_t((old.r + 10) / 2), std::uint8_t((old.g + 20) / 2),
                                                        std::uint8_t((old.b + 30) / 2), 255}),
              3);
    // Nothing that covers the stage: the plain bars.
    EXPECT_TRUE(bars.follow({carried.back()}, tablet));
    EXPECT_FALSE(bars.dressed());
    EXPECT_EQ(distance(bars.colourAt({-10, 100}), kBarColour), 0);
}

}  // namespace
}  // namespace backend
