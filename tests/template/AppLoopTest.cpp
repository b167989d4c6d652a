// The rules the window, the page and the headless player share, on the template device: the
// catch-up after a stall, an interstitial's hold on input, the grown-up check's, when to
// present, and a scripted device's clock and input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TemplateAppFixture.hpp"
#include "backends/common/AdPainter.hpp"
#include "backends/common/GrownUpCheck.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/time/Timer.hpp"

namespace backend {
namespace {

struct EventLog : rt::Receiver {
    std::vector<std::string> seen;
    void any(rt::Event& e) { seen.push_back(e.type()); }
};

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

// The bars follow the screens: the overlays are painted again when the backdrop changes (the
// cover after the preloader), not for each frame in which only the game's picture moves.
TEST(AppLoop, TheBarsArePaintedAgainForANewScreenOnly) {
    TemplateApp app;
    app.turns(150);
    const int presented = app.device.presented(), painted = app.device.overlaysPainted();
    app.turns(60);
    ASSERT_GT(app.device.presented(), presented) << "nothing moves on the preloader";
    EXPECT_EQ(app.device.overlaysPainted(), painted);
    app.click(app.centreOf("PreloaderView.playBut"));
    app.turns(30);
    EXPECT_EQ(app.device.overlaysPainted(), painted + 1);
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

// On a scripted clock the app's time is the device's between frame ticks too: a timer due
// before the next frame fires at its instant. On a person's clock the app's time moves in
// frame ticks alone, as the recording of the session does. Script input, either way, takes
// effect at once, exactly where the script puts it, and nothing of it is recorded.
TEST(AppLoop, OnAScriptedClockTheAppsTimeIsTheDevicesBetweenFrameTicks) {
    for (bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted" : "a person's clock");
        TemplateDevice device;
        std::ostringstream diagnostics, record;
        AppLoop loop(device, {.lines = nullptr,
                              .trace = nullptr,
                              .diagnostics = linesTo(diagnostics),
                              .checkLinks = false,
                              .seed = 1,
                              .runtime = {},
                              .record = linesTo(record),
                              .scripted = scripted});
        ASSERT_EQ(loop.start({}), std::nullopt);  // no package: an empty stage
        EventLog log;
        auto timer = std::make_shared<rt::Timer>(10, 1);
        timer->addEventListener(rt::events::TIMER, rt::Handler(&log, &EventLog::any));
        timer->start();
        loop.turn();  // the first frame tick, at time 0
        device.advance(rt::fromMs(10));
        loop.turn();
        EXPECT_EQ(loop.frames(), 1);
        EXPECT_EQ(log.seen.size(), scripted ? 1u : 0u);
        EXPECT_EQ(loop.runtime().clock().now(), scripted ? rt::fromMs(10) : 0);
        loop.scriptMove({10.125, 20.5});
        EXPECT_EQ(loop.runtime().pointer().position(), (rt::Point{10.125, 20.5})) << "not rounded, not held back";
        EXPECT_EQ(loop.pointer(), (rt::Point{10.125, 20.5}));
        loop.finish();
        EXPECT_EQ(record.str(), "frames 1\n") << "only the frame ticks are the session's";
    }
}

// A device with no ad surface: an interstitial is only its line, and the game keeps its
// input. Over the house ads' interstitial a script's press is nobody's.
TEST(AppLoop, WithoutAnAdSurfaceAnInterstitialIsOnlyItsLine) {
    for (bool houseAds : {true, false}) {
        SCOPED_TRACE(houseAds ? "house ads" : "no ad surface");
        TemplateDevice device;
        std::ostringstream diagnostics;
        AppLoop loop(device,
                     {nullptr, nullptr, linesTo(diagnostics), false, 1, {}, nullptr, "", Words("en"), houseAds});
        ASSERT_EQ(loop.start({}), std::nullopt);
        EventLog log;
        loop.runtime().stage().addEventListener(rt::events::MOUSE_DOWN, rt::Handler(&log, &EventLog::any));
        loop.platform().ads().loadInterstitial("test", true);
        for (int i = 0; i < int(LocalAds::kLoadMs / 1000 * rt::kFrameRate) + 2; ++i) {
            device.advance(rt::kFrameUnits);
            loop.turn();
        }
        EXPECT_EQ(loop.platform().localAds().interstitialShown(), houseAds);
        loop.scriptMove({100, 100});
        loop.scriptDown();
        EXPECT_EQ(log.seen.size(), houseAds ? 0u : 1u);
        EXPECT_THAT(loop.platform().lines(), testing::Contains("ad interstitial test true"));
    }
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
        AppLoop loop(device, {nullptr, nullptr, linesTo(diagnostics), false, 1, rt::Runtime::Config{dir.string(), 1}});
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
