// The play components with their real art from the game package: every bubble content with
// every balloon shape, and the hand in both poses as the screens turn it. Each picture is
// written under the build folder (gallery/) to be looked at, and checked to draw something
// of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "backends/headless/Png.hpp"
#include "backends/headless/SoftwareRenderer.hpp"
#include "game/registerClasses.hpp"
#include "game/src/BubbleText.hpp"
#include "game/src/HandTooltip.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/GamePackage.hpp"

namespace {

const std::filesystem::path kOut = std::filesystem::path(TD_BINARY_DIR) / "gallery";

struct GalleryTest : ::testing::Test {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {TD_PACKAGE_DIR, 1}};

    void SetUp() override {
        ASSERT_NO_THROW(fixture::loadGame(runtime));
        std::filesystem::create_directories(kOut);
    }
    // Renders the stage and returns a fingerprint of the pixels inside `area`.
    std::vector<std::uint8_t> shoot(const std::string& name, rt::Rect area) {
        rt::Raster frame;
        headless::renderFrame(runtime.drawList(), 1, frame, 0xfff6e0ff);
        std::string error;
        EXPECT_TRUE(headless::writePng(frame, (kOut / (name + ".png")).string(), &error)) << error;
        std::vector<std::uint8_t> cut;
        int painted = 0;
        for (int y = int(area.y); y < int(area.bottom()); ++y)
            for (int x = int(area.x); x < int(area.right()); ++x) {
                const std::uint8_t* p = &frame.rgba[(std::size_t(y) * std::size_t(frame.width) + std::size_t(x)) * 4];
                cut.insert(cut.end(), p, p + 3);
                painted += (p[0] != 0xff || p[1] != 0xf6 || p[2] != 0xe0);
            }
        EXPECT_GT(painted, int(area.width * area.height / 10)) << name << " draws almost nothing";
        return cut;
    }
};

TEST_F(GalleryTest, EveryBubbleContentWithEveryShapeDrawsItsOwnPicture) {
    auto bubble = runtime.symbols().create<game::BubbleText>("BubbleText");
    bubble->setX(230);
    bubble->setY(21);
    runtime.stage().addChild(bubble);
    bubble->intervalCount = 0;
    std::set<std::vector<std::uint8_t>> seen;
    for (const char* shape : {"1", "right_center", "bottom_right"}) {
        for (int n = 1; n <= 5; ++n) {
            bubble->content(n);
            bubble->bubble()->gotoAndStop(shape);
            seen.insert(shoot("bubble_" + std::to_string(n) + "_" + shape, {200, 0, 440, 260}));
        }
    }
    EXPECT_EQ(seen.size(), 15u) << "some content/shape pairs look the same";
}

TEST_F(GalleryTest, TheHandPointsDownAtItsTargetInBothPoses) {
    auto hand = runtime.symbols().create<game::HandTooltip>("HandTooltip");
    runtime.stage().addChild(hand);
    std::set<std::vector<std::uint8_t>> seen;
    for (bool lefty : {true, false}) {
        hand->updateHandPos(400, 300 - 65, 115, lefty);  // as the kitchen points at (400, 300)
        EXPECT_EQ(hand->hand()->currentFrameLabel(), lefty ? "left" : "right");
        rt::Rect b = hand->getBounds(nullptr);
        EXPECT_LT(b.bottom(), 300 + 5) << "the finger reaches past the target";
        EXPECT_GT(b.bottom(), 300 - 60) << "the finger stops far above the target";
        seen.insert(shoot(std::string("hand_") + (lefty ? "left" : "right"), {b.x, b.y, b.width, b.height}));
    }
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
