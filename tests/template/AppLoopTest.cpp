// The rules the window and the page share, on the template device: the catch-up after a
// stall, an interstitial's hold on input, the grown-up check's, and when to present.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TemplateAppFixture.hpp"
#include "backends/common/AdPainter.hpp"
#include "backends/common/GrownUpCheck.hpp"
#include "runtime/events/Events.hpp"

namespace backend {
namespace {

std::vector<std::string> recordLines(const TemplateApp& app) {
    std::vector<std::string> out;
    std::istringstream in(app.record.str());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(AppLoop, AfterAStallTicksTenFramesAndSkipsTheRest) {
    TemplateApp app;
    app.turns(1);
    std::int64_t before = app.loop.frames();
    app.device.advance(rt::kUnitsPerSecond);  // a second with no turn
    app.loop.turn();
    EXPECT_EQ(app.loop.frames(), before + 10);
    EXPECT_EQ(app.device.now(), app.loop.runtime().clock().nextFrame()) << "the rest of the second is left out";
    app.turns(3);
    // The frame due where the stall was cut comes with the next turn; then one a turn again.
    EXPECT_EQ(app.loop.frames(), before + 14);
}

TEST(AppLoop, PresentsOnlyWhatChanged) {
    TemplateApp app;
    app.turns(1);
    int presented = app.device.presented();
    ASSERT_GT(presented, 0);
    app.loop.turn();  // no time passed: no tick, nothing new
    EXPECT_EQ(app.device.presented(), presented);
    app.loop.invalidate();
    app.loop.turn();
    EXPECT_EQ(app.device.presented(), presented + 1) << "a device that lost its picture gets it again";
}

// A press over the banner strip or a letterbox bar is nobody's: the device hears that it was
// not the pointer's, and nothing is written or reaches the game.
TEST(AppLoop, APressBesideTheStageIsNobodys) {
    TemplateApp app;
    app.turns(100);
    const PixelRect& strip = app.loop.layout().banner;
    std::string recorded = app.record.str();
    EXPECT_FALSE(app.loop.pointerDown(strip.x + strip.w / 2.0, strip.y + strip.h / 2.0));
    EXPECT_EQ(app.record.str(), recorded);
    rt::Point play = app.centreOf("PreloaderView.playBut");
    EXPECT_TRUE(app.loop.pointerDown(play.x, play.y));
}

// While an interstitial is up the game gets no input: a press slid off its close button, a
// tap elsewhere and Back before the close button works do nothing; then Back or a tap on the
// button closes it, and the pointer is the game's again where it is.
TEST(AppLoop, AnInterstitialTakesTheInputUntilItIsClosed) {
    for (bool byBack : {true, false}) {
        SCOPED_TRACE(byBack ? "closed by Back" : "closed by its button");
        TemplateApp app;
        app.turns(100);
        rt::Point play = app.centreOf("PreloaderView.playBut");
        app.loop.pointerMove(play.x, play.y);
        app.loop.platform().localAds().loadInterstitial("test", true);
        app.turns(int(LocalAds::kLoadMs / 1000 * rt::kFrameRate) + 1);
        ASSERT_TRUE(app.loop.platform().localAds().interstitialShown());
        EXPECT_TRUE(app.loop.systemPointerShown());
        EXPECT_EQ(recordLines(app).back(), "leave") << "for the game the pointer left";
        std::string recorded = app.record.str();

        const Layout& l = app.loop.layout();
        PixelRect close = closeButtonArea(l.outputWidth, l.outputHeight);
        double cx = close.x + close.w / 2.0, cy = close.y + close.h / 2.0;
        app.click(play);
        app.loop.key(rt::keys::BACK);
        app.turns(int(LocalAds::kCloseDelayMs / 1000 * rt::kFrameRate) + 1);
        app.loop.pointerDown(play.x, play.y);
        app.loop.pointerUp(cx, cy);  // released on the button, but pressed elsewhere
        app.loop.key('Q');
        ASSERT_TRUE(app.loop.platform().localAds().interstitialShown());
        EXPECT_FALSE(app.saw("sound SoundtrackSound 1"));
        EXPECT_EQ(app.record.str(), recorded) << "no input was written";

        if (byBack) {
            app.loop.key(rt::keys::BACK);
        } else {
            app.loop.pointerDown(cx, cy);
            app.loop.pointerUp(cx, cy);
        }
        ASSERT_FALSE(app.loop.platform().localAds().interstitialShown());
        app.loop.pointerMove(play.x, play.y);
        app.click(play);
        EXPECT_TRUE(app.saw("sound SoundtrackSound 1"));
    }
}

// The check comes up from the game's press on a link and takes the pointer and Back; when it
// goes, the game has the pointer again where it is.
TEST(AppLoop, TheGrownUpCheckTakesThePointerAndGivesItBack) {
    TemplateApp app(1, true);
    app.turns(100);
    rt::Point link = app.centreOf("PreloaderView.link1Btn");
    app.click(link);
    ASSERT_TRUE(app.loop.platform().grownUpCheck()->up());
    int presented = app.device.presented();
    app.turns(1);
    EXPECT_EQ(app.device.presented(), presented + 1) << "the check is shown";
    EXPECT_TRUE(app.loop.systemPointerShown());
    app.loop.key('Q');
    app.loop.key(rt::keys::BACK);
    EXPECT_FALSE(app.loop.platform().grownUpCheck()->up());
    EXPECT_EQ(app.lines.back(), "check cancelled");
    app.turns(1);
    std::vector<std::string> script = recordLines(app);
    ASSERT_GE(script.size(), 2u);
    EXPECT_EQ(script[script.size() - 2], "key back");
    EXPECT_THAT(script.back(), testing::StartsWith("move ")) << "the pointer placed again for the game";
}

// A package the app cannot go on without: the app's own at the start, or the game module the
// shell loads later. The device hears of each at once, and the platform keeps the first.
TEST(AppLoop, APackageThatFailedIsToldToTheDevice) {
    namespace fs = std::filesystem;
    fs::path onlyShell = fs::path(testing::TempDir()) / "only-shell";
    fs::create_directories(onlyShell);
    fs::copy_file(fs::path(TD_PACKAGE_DIR) / fixture::shellPackage(), onlyShell / fixture::shellPackage(),
                  fs::copy_options::overwrite_existing);
    for (const fs::path& dir : {onlyShell / "nothing", onlyShell}) {
        SCOPED_TRACE(dir.string());
        TemplateDevice device;
        std::ostringstream diagnostics;
        AppLoop loop(device, {nullptr, nullptr, diagnostics, false, 1, rt::Runtime::Config{dir.string(), 1}});
        bool started = !loop.start({backend::registerAll, fixture::shellPackage()});
        EXPECT_EQ(started, dir == onlyShell);
        EXPECT_EQ(device.failures(), started ? 0 : 1);
        for (int i = 0; i < 120; ++i) {
            device.advance(rt::kFrameUnits);
            loop.turn();
        }
        EXPECT_EQ(device.failures(), 1);
        EXPECT_TRUE(loop.platform().packageFailure());
        EXPECT_EQ(loop.frames() > 0, started) << "frames tick only for an app that started";
    }
}

}  // namespace
}  // namespace backend
