// The play components with their real art from the game package: every bubble content with
// every balloon shape, and the hand in both poses as the screens turn it. Each picture is
// written under the build folder (gallery/) to be looked at, and checked to draw something
// of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "backends/headless/Png.hpp"
#include "backends/software/SoftwareRenderer.hpp"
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
    // Renders the stage at `scale` and returns a fingerprint of the pixels inside `area` (in
    // stage units).
    // Unless `mayBeEmpty`, the area must be painted in good part.
    std::vector<std::uint8_t> shoot(const std::string& name, rt::Rect area, double scale = 1, bool mayBeEmpty = false) {
        rt::Raster frame;
        software::renderFrame(runtime.drawList(), scale, frame, 0xfff6e0ff);
        area = {area.x * scale, area.y * scale, area.width * scale, area.height * scale};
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
        if (!mayBeEmpty) {
            EXPECT_GT(painted, int(area.width * area.height / 10)) << name << " draws almost nothing";
        }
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

// The answers to the player and the celebrations, each shown over a still stage at 2x on a few
// frames: each moves, says its sound once, and those that answer a showing come back to rest.
TEST_F(GalleryTest, AnswersAndCelebrationsMoveSoundOnceAndComeBackToRest) {
    struct Case {
        const char* symbol;
        std::vector<std::string> sounds;
        int settle;  // frames until it rests again; 0 for what keeps moving
    };
    const Case cases[] = {
        {"CartTurkey", {"LandSound"}, 30},
        {"ListTick", {"TickSound"}, 40},
        {"KitchenPlatterSalad", {"RustleSound"}, 30},
        {"KitchenPlatterLemons", {"RollSound", "JingleSound"}, 70},
        {"KitchenPlatterTurkey", {"PlaceSound"}, 30},
        {"KitchenArrow", {"SparkleSound"}, 0},
        {"ShopArrow", {"SparkleSound"}, 0},
    };
    const rt::Rect area{230, 70, 340, 340};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        auto clip = runtime.symbols().instantiate(c.symbol);
        clip->setX(400);
        clip->setY(240);
        clip->setVisible(false);
        runtime.stage().addChild(clip);
        runtime.advanceFrames(3);
        platform.clearLines();
        clip->setVisible(true);
        const std::string name = std::string("fx_") + c.symbol + "_";
        std::set<std::vector<std::uint8_t>> frames{shoot(name + "00", area, 2, true)};
        for (int f : {4, 10, 16, 22}) {
            runtime.advanceFrames(6 - (f == 4) * 2);
            frames.insert(shoot(name + (f < 10 ? "0" : "") + std::to_string(f), area, 2, true));
        }
        EXPECT_GE(frames.size(), 3u) << "it hardly moves";
        std::vector<std::string> heard;
        for (const std::string& l : platform.lines())
            if (l.rfind("sound ", 0) == 0) heard.push_back(l.substr(6, l.find(' ', 6) - 6));
        EXPECT_EQ(heard, c.sounds);
        if (c.settle) {
            runtime.advanceFrames(c.settle);
            std::vector<std::uint8_t> rest = shoot(name + "rest", area, 2, true);
            runtime.advanceFrames(20);
            EXPECT_EQ(shoot(name + "rest", area, 2, true), rest) << "it does not come to rest";
            shoot(name + "rest", {385, 225, 30, 30}, 2);  // and at rest it is there to see
        }
        runtime.stage().removeChild(*clip);
    }
}

// The final screen's fanfare plays once as the screen comes up, with confetti over the table.
TEST_F(GalleryTest, TheFinalCheerPlaysOnceWhenItComesUp) {
    auto cheer = runtime.symbols().instantiate("FinalCheer");
    cheer->setX(400);
    cheer->setY(190);
    runtime.stage().addChild(cheer);
    std::set<std::vector<std::uint8_t>> frames;
    for (int f = 1; f <= 4; ++f) {
        runtime.advanceFrames(15);
        frames.insert(shoot("fx_FinalCheer_" + std::to_string(15 * f), {0, 0, 800, 480}, 2, true));
    }
    EXPECT_EQ(frames.size(), 4u);
    runtime.advanceFrames(200);
    int fanfares = 0;
    for (const std::string& l : platform.lines()) fanfares += l.rfind("sound FanfareSound ", 0) == 0;
    EXPECT_EQ(fanfares, 1);
}

// Under calm motion our idle and celebration motions hold still from the moment they are
// shown, and the sounds that answer the player are heard all the same; without it they move.
TEST_F(GalleryTest, UnderCalmMotionIdleAndCelebrationMotionsHoldStillAndStillSound) {
    struct Case {
        const char* symbol;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"IdleButter", {}},
        {"ShopGrocer", {}},
        {"CoverTurkey", {}},
        {"PreloaderHearts", {}},
        {"FinalBanner", {}},
        {"FinalCandleFlame", {}},
        {"FinalCupcakeIcon", {}},
        {"FxFinale", {"JingleSound"}},
        {"KitchenPlatterSalad", {"RustleSound"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        for (bool calm : {true, false}) {
            runtime.setCalmMotion(calm);
            auto clip = runtime.symbols().instantiate(c.symbol);
            clip->setX(400);
            clip->setY(240);
            clip->setVisible(false);
            runtime.stage().addChild(clip);
            runtime.advanceFrames(2);
            platform.clearLines();
            clip->setVisible(true);
            std::set<std::vector<std::uint8_t>> frames;
            for (int f = 0; f <= 240; f += 30) {
                rt::Raster frame;
                software::renderFrame(runtime.drawList(), 1, frame, 0xfff6e0ff);
                frames.insert(frame.rgba);
                runtime.advanceFrames(30);
            }
            if (calm) shoot(std::string("calm_") + c.symbol, {0, 0, 800, 480}, 1, true);
            std::vector<std::string> heard;
            for (const std::string& l : platform.lines())
                if (l.rfind("sound ", 0) == 0) heard.push_back(l.substr(6, l.find(' ', 6) - 6));
            EXPECT_EQ(heard, c.sounds) << (calm ? "calm" : "moving");
            if (calm) EXPECT_EQ(frames.size(), 1u) << "it moves under calm motion";
            else EXPECT_GT(frames.size(), 1u) << "it never moves: nothing to calm";
            runtime.stage().removeChild(*clip);
        }
    }
    runtime.setCalmMotion(false);
}

}  // namespace
