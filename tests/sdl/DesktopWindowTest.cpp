// The desktop app as a user gets it: a real window under a private X server, driven with
// xdotool, looked at through screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "XSession.hpp"
#include "XWindow.hpp"
#include "backends/common/AdPainter.hpp"
#include "backends/common/GrownUpCheck.hpp"
#include "backends/common/Layout.hpp"
#include "backends/common/SideBars.hpp"
#include "backends/headless/Png.hpp"
#include "backends/headless/StagePaths.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "support/AppRuntime.hpp"
#include "support/RasterCanvas.hpp"

namespace sdltest {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 1024, kScreenH = 640;

// How the window draws: on this kind of display (an X server without a GPU) the desktop
// paints in software, changed parts only; SDL_RENDER_DRIVER=opengl asks for the GPU path,
// which here runs on Mesa's CPU rasteriser.
struct DrawMode {
    const char* name;
    const char* renderDriver;  // "" for the desktop's own choice
    const char* audioDriver;   // "none" leaves the app without a sound device
    int width, height;
    backend::PixelRect stage;
    int bannerHeight;
    // false: on a server without the shared memory extension, as a remote display is
    bool sharedMemory = true;
};

void PrintTo(const DrawMode& mode, std::ostream* os) { *os << mode.name << " " << mode.width << "x" << mode.height; }

class DesktopWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"xdotool", "xwd"})
            if (!haveProgram(tool)) {
                skipWhy_ = new std::string(std::string(tool) + " is not installed");
                return;
            }
        std::string why;
        std::optional<XServer> x = XServer::start(kScreenW, kScreenH, why);
        if (!x) {
            skipWhy_ = new std::string("no X server could be started: " + why);
            return;
        }
        server_ = new XServer(std::move(*x));
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        delete serverWithoutSharedMemory_;
        serverWithoutSharedMemory_ = nullptr;
        delete skipWhy_;
        skipWhy_ = nullptr;
    }

    void SetUp() override {
        if (skipWhy_) GTEST_SKIP() << *skipWhy_;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ = fs::path(TD_BINARY_DIR) / "sdl-window" / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    const std::string& display() const { return (on_ ? on_ : server_)->display(); }

    // The rest of the test runs on a server of its own that has no shared memory extension.
    void moveToServerWithoutSharedMemory() {
        if (!serverWithoutSharedMemory_) {
            std::string why;
            std::optional<XServer> x = XServer::start(kScreenW, kScreenH, why, 24, {"-extension", "MIT-SHM"});
            ASSERT_TRUE(x) << why;
            serverWithoutSharedMemory_ = new XServer(std::move(*x));
        }
        on_ = serverWithoutSharedMemory_;
    }

    // Starts the app and waits for its window; puts it at the top-left corner, `w` x `h`
    // (with `w` 0 it is left as it opened).
    std::optional<Child> startApp(const std::vector<std::string>& args, int w, int h, std::string& window,
                                  const char* renderDriver = "", const char* audioDriver = "dummy",
                                  const char* program = TD_APP, const std::map<std::string, std::string>& moreEnv = {}) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        std::map<std::string, std::string> env = {
            {"DISPLAY", display()},
            {"SDL_AUDIODRIVER", audioDriver},
            {"LSAN_OPTIONS", "suppressions=" TD_SOURCE_DIR "/cmake/lsan.supp"}};
        for (const auto& [key, value] : moreEnv) env[key] = value;
        // The window's words whatever the language of the machine running the tests.
        env.emplace("LC_ALL", "C");
        if (*renderDriver) {
            env["SDL_RENDER_DRIVER"] = renderDriver;
            // Mesa's CPU rasteriser keeps allocations to the end whose stacks leak checking
            // cannot follow; memory errors are still caught.
            env["LSAN_OPTIONS"] = "detect_leaks=0";
        }
        std::optional<Child> app = Child::start(argv, env, path("stdout.txt"), path("stderr.txt"), error);
        EXPECT_TRUE(app) << error;
        if (!app) return app;
        CommandResult found = xdo("timeout 20 xdotool search --sync --onlyvisible --name '^" + windowTitle_ + "$'");
        std::istringstream ids(found.output);
        ids >> window;
        EXPECT_FALSE(window.empty()) << "no window appeared; stderr: " << readFile(path("stderr.txt"));
        if (window.empty()) return std::nullopt;
        if (w == 0) return app;
        xdo("xdotool windowmove " + window + " 0 0 windowsize " + window + " " + std::to_string(w) + " " +
            std::to_string(h));
        // The size has arrived once the window reports it back.
        for (int i = 0; i < 100; ++i) {
            std::string geometry = xdo("xdotool getwindowgeometry " + window).output;
            if (geometry.find(std::to_string(w) + "x" + std::to_string(h)) != std::string::npos) break;
            xdo("sleep 0.05");
        }
        xdo("sleep 0.3");
        return app;
    }

    CommandResult xdo(const std::string& command) { return runOn(display(), command); }

    std::string windowTitle_ = "Turkey Dinner";  // the window startApp waits for

    // Replays the recorded session.script in the headless player with `args`: the app's
    // lines must come out the same.
    void replayGivesTheSameLines(std::vector<std::string> args) {
        std::vector<std::string> argv = {TD_APP, "--headless"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--script", path("session.script")});
        std::string error;
        std::optional<Child> replay = Child::start(argv, {}, path("replay.txt"), path("replay-stderr.txt"), error);
        ASSERT_TRUE(replay) << error;
        std::optional<int> status = replay->waitFor(60);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0) << readFile(path("replay-stderr.txt"));
        EXPECT_EQ(readFile(path("replay.txt")), readFile(path("stdout.txt")));
    }

    // A screenshot, kept as NAME.png beside the test's other files for looking at.
    std::optional<Shot> shotNamed(const std::string& name) {
        std::string error;
        std::optional<Shot> shot = screenshot(display(), path(name + ".xwd"), error);
        EXPECT_TRUE(shot) << error;
        if (shot) writePngShot(*shot, path(name + ".png"));
        return shot;
    }

    // Moves the X pointer over a stage point of a window of the given layout.
    void pointTo(const backend::Layout& l, rt::Point stagePoint) {
        rt::Point p = l.toOutput(stagePoint);
        xdo("xdotool mousemove " + std::to_string(int(std::lround(p.x))) + " " + std::to_string(int(std::lround(p.y))));
    }

    static inline XServer* server_ = nullptr;
    static inline XServer* serverWithoutSharedMemory_ = nullptr;
    static inline std::string* skipWhy_ = nullptr;
    const XServer* on_ = nullptr;  // the suite's server unless a test moved
    fs::path dir_;
};

rt::Point centreOf(fixture::AppRuntime& app, const std::string& objectPath) {
    auto o = headless::findPath(app.runtime.stage(), objectPath);
    EXPECT_TRUE(o) << objectPath;
    rt::Rect b = o ? o->getBounds(nullptr) : rt::Rect{};
    return {b.x + b.width / 2, b.y + b.height / 2};
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

bool near(const std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// How the window's bars below the banner strip differ from the dressing the shared code makes
// for `stage` (the same screen's picture): the mean difference of a channel, and the pixels
// off by more than two ways of smoothing a picture's texels (SDL's and ours) could make them
// where a line of the backdrop crosses the stage's edge.
struct BarsDifference {
    double mean = 0;
    int far = 0, pixels = 0;
};
// The dressing is written to `expectedFile` to be looked at.
BarsDifference barsDifference(const Shot& shot, const backend::Layout& l, const rt::DrawList& stage,
                              const std::string& expectedFile) {
    rt::Raster want{l.outputWidth, l.outputHeight,
                    std::vector<std::uint8_t>(std::size_t(l.outputWidth) * std::size_t(l.outputHeight) * 4, 0)};
    backend::SideBars bars;
    bars.follow(stage, l);
    fixture::RasterCanvas canvas(want);
    bars.paint(canvas);
    headless::writePng(want, expectedFile, nullptr);
    BarsDifference d;
    double total = 0;
    for (int y = l.banner.h; y < l.outputHeight; ++y)
        for (int x = 0; x < l.outputWidth; ++x) {
            if (l.stage.contains(x, y)) continue;
            const std::uint8_t *got = shot.at(x, y),
                               *wanted = &want.rgba[(std::size_t(y) * std::size_t(l.outputWidth) + std::size_t(x)) * 4];
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int diff = std::abs(int(got[c]) - int(wanted[c]));
                total += diff;
                worst = std::max(worst, diff);
            }
            d.far += worst > 24;
            ++d.pixels;
        }
    d.mean = d.pixels ? total / (3.0 * d.pixels) : 0;
    return d;
}

class DesktopWindowDrawing : public DesktopWindow, public testing::WithParamInterface<DrawMode> {};

TEST_P(DesktopWindowDrawing, ShowsTheStageLetterboxedBelowTheBannerTakesAClickAndQuitsOnMenu) {
    const DrawMode& mode = GetParam();
    if (!mode.sharedMemory) {
        ASSERT_NO_FATAL_FAILURE(moveToServerWithoutSharedMemory());
    }
    std::string window;
    auto started = std::chrono::steady_clock::now();
    std::optional<Child> app =
        startApp({"--trace", path("trace.txt")}, mode.width, mode.height, window, mode.renderDriver, mode.audioDriver);
    ASSERT_TRUE(app);
    const int bannerH = mode.bannerHeight, right = mode.stage.x + mode.stage.w;
    const backend::Layout layout = backend::computeLayout(mode.width, mode.height);
    ASSERT_EQ(layout.stage, mode.stage);
    const rt::Point rest{560, 40};
    pointTo(layout, rest);
    // The preloader has stopped on its last frame once its closing sound has played.
    ASSERT_TRUE(waitForText(path("stdout.txt"), "sound SparkleSound", 10)) << readFile(path("stdout.txt"));
    xdo("sleep 0.3");

    std::string error;
    std::optional<Shot> shot = screenshot(display(), path("screen.xwd"), error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width, kScreenW);
    writePngShot(*shot, path("screen.png"));

    // The banner across the whole top, above the stage: mostly its butter colour, with the
    // mustard "Ad" badge at its left end.
    int butter = 0, mustard = 0;
    for (int y = 0; y < bannerH; ++y)
        for (int x = 0; x < mode.width; ++x) {
            butter += near(shot->at(x, y), 255, 233, 168, 2);
            if (x < 120) mustard += near(shot->at(x, y), 232, 176, 32, 2);
        }
    EXPECT_GT(butter, mode.width * bannerH / 2);
    EXPECT_GT(mustard, 500);
    for (int x = mode.stage.x; x < right; x += 5)
        ASSERT_FALSE(near(shot->at(x, bannerH), 255, 233, 168, 2) && near(shot->at(x, bannerH + 2), 255, 233, 168, 2))
            << "the banner reaches into the stage at " << x;

    // The stage shows what the reference renderer draws for the same moment. Some pictures
    // keep moving, so the moment is found: the reference frame that matches best.
    fixture::AppRuntime reference;
    std::optional<rt::Point> seen = backend::stagePointAt(layout, std::lround(layout.toOutput(rest).x),
                                                      std::lround(layout.toOutput(rest).y));
    ASSERT_TRUE(seen);
    reference.runtime.pointerMove(std::round(seen->x * 100) / 100, std::round(seen->y * 100) / 100);
    reference.runtime.advanceFrames(90);
    const auto framesSoFar = std::int64_t(secondsSince(started) * rt::kFrameRate) + 10;
    auto difference = [&](const rt::Raster& frame, int step, int& far) {
        double total = 0;
        far = 0;
        for (int y = 0; y < frame.height; y += step)
            for (int x = 0; x < frame.width; x += step) {
                const std::uint8_t* got = shot->at(layout.stage.x + x, layout.stage.y + y);
                const std::uint8_t* want = &frame.rgba[(std::size_t(y) * frame.width + x) * 4];
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    int d = std::abs(int(got[c]) - int(want[c]));
                    total += d;
                    worst = std::max(worst, d);
                }
                far += worst > 48;
            }
        return total / (double((frame.width + step - 1) / step) * ((frame.height + step - 1) / step) * 3);
    };
    rt::Raster expected, frame;
    double best = 1e9;
    while (reference.runtime.clock().frameCount() < framesSoFar) {
        reference.runtime.advanceFrames(1);
        software::renderFrame(reference.runtime.drawList(), layout.scale, frame, 0x000000ff);
        int far = 0;
        if (double d = difference(frame, 4, far); d < best) {
            best = d;
            expected = frame;
        }
    }
    ASSERT_EQ(expected.width, layout.stage.w);
    ASSERT_EQ(expected.height, layout.stage.h);
    headless::writePng(expected, path("expected-stage.png"), nullptr);
    int far = 0, distinct = 0;
    double mean = difference(expected, 1, far);
    std::uint32_t previous = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* got = shot->at(layout.stage.x + x, layout.stage.y + y);
            std::uint32_t colour = got[0] | got[1] << 8 | got[2] << 16;
            distinct += colour != previous;
            previous = colour;
        }
    const int pixels = expected.width * expected.height;
    EXPECT_GT(distinct, pixels / 20) << "the stage is blank";
    EXPECT_LT(mean, 1.5);
    EXPECT_LT(far, pixels / 500);
    // Left and right of the stage, from the strip down to the window's bottom, the bars carry
    // on the preloader's backdrop as the shared code paints them.
    BarsDifference bars = barsDifference(*shot, layout, reference.runtime.drawList(), path("expected-bars.png"));
    EXPECT_EQ(bars.pixels, (mode.width - mode.stage.w) * (mode.height - bannerH));
    EXPECT_LT(bars.mean, 1.5);
    EXPECT_LT(bars.far, bars.pixels / 500);

    // A click on the preloader's play button reaches the game: the soundtrack starts.
    pointTo(layout, centreOf(reference, "PreloaderView.playBut"));
    xdo("sleep 0.1");
    xdo("xdotool click 1");
    EXPECT_TRUE(waitForText(path("stdout.txt"), "sound SoundtrackSound", 5)) << readFile(path("stdout.txt"));

    xdo("xdotool key Menu");
    std::optional<int> status = app->waitFor(10);
    ASSERT_TRUE(status) << "the Menu key did not end the app";
    EXPECT_EQ(*status, 0) << readFile(path("stderr.txt"));

    std::string out = readFile(path("stdout.txt")), trace = readFile(path("trace.txt"));
    EXPECT_EQ(out.find("trace "), std::string::npos) << "the trace went to its file, not here:\n" << out;
    EXPECT_NE(trace.find("Game Loaded!\n"), std::string::npos) << trace;
    // Without a sound device the game plays silent and the trace says so, once.
    const std::string silent = "no sound device";
    std::size_t at = trace.find(silent);
    EXPECT_EQ(at != std::string::npos, std::string(mode.audioDriver) == "none") << trace;
    if (at != std::string::npos) {
        EXPECT_EQ(trace.find(silent, at + 1), std::string::npos) << trace;
    }
    EXPECT_EQ(out.substr(out.size() - 5), "quit\n");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DesktopWindowDrawing,
    testing::Values(
        // 1000x530: the stage at 1x between bars of 100 pixels, below a 50-pixel strip
        DrawMode{"software", "", "none", 1000, 530, {100, 50, 800, 480}, 50},
        // the same window grown: the stage painted in software from the 2x pictures, scaled
        DrawMode{"software_scaled", "", "dummy", 1000, 600, {47, 57, 906, 543}, 57},
        // the same, painted in SDL's window surface where the server cannot share memory
        DrawMode{"software_unshared", "", "dummy", 1000, 600, {47, 57, 906, 543}, 57, false},
        // 1000x600: stage 906x543 at (47, 57) with the 2x pictures, a 57-pixel strip
        DrawMode{"opengl", "opengl", "dummy", 1000, 600, {47, 57, 906, 543}, 57}),
    [](const testing::TestParamInfo<DrawMode>& info) { return std::string(info.param.name); });

// The window carries the app's icon, and closing it ends the process at once with status 0.
// How long the window took to go and the process to end goes to the test's log: the
// machine is shared, so it is not a pass mark.
TEST_F(DesktopWindow, CarriesTheAppIconAndClosingItEndsTheApp) {
    std::string window;
    std::optional<Child> app = startApp({}, 800, 530, window);
    ASSERT_TRUE(app);
    std::optional<WindowIcon> icon = windowIcon(display(), window);
    ASSERT_TRUE(icon) << "the window has no icon";
    EXPECT_EQ(icon->width, 128);
    EXPECT_EQ(icon->height, 128);
    auto at = [&](int x, int y) { return icon->argb[std::size_t(y) * std::size_t(icon->width) + std::size_t(x)]; };
    EXPECT_EQ(at(0, 0) >> 24, 0u) << "the tile's rounded corner is transparent";
    std::uint32_t middle = at(64, 64);
    EXPECT_EQ(middle >> 24, 0xffu);
    int r = int(middle >> 16 & 0xff), g = int(middle >> 8 & 0xff), b = int(middle & 0xff);
    EXPECT_TRUE(r > g && g > b) << "not the roast turkey's brown in the middle: " << std::hex << middle;

    xdo("sleep 0.5");
    auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(askWindowToClose(display(), window));
    EXPECT_TRUE(waitUntilWindowGone(display(), window, 10)) << "the window stayed";
    double goneMs = secondsSince(asked) * 1000;
    std::optional<int> status = app->waitFor(10);
    double ms = secondsSince(asked) * 1000;
    ASSERT_TRUE(status) << "closing the window did not end the app";
    EXPECT_EQ(*status, 0) << readFile(path("stderr.txt"));
    std::cout << "window closed: off the screen " << goneMs << " ms and the process ended " << ms
              << " ms after the close request\n";
    RecordProperty("window_gone_after_close_ms", std::to_string(int(goneMs)));
    RecordProperty("exit_after_close_ms", std::to_string(int(ms)));
}

TEST_F(DesktopWindow, SpeaksTheLanguageTheLocaleNames) {
    windowTitle_ = "Truthahn-Essen";
    std::string window;
    std::optional<Child> app =
        startApp({}, 0, 0, window, "", "dummy", TD_APP, {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "de_DE.UTF-8"}});
    ASSERT_TRUE(app) << "no window titled in German";
    ASSERT_TRUE(askWindowToClose(display(), window));
    std::optional<int> status = app->waitFor(10);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << readFile(path("stderr.txt"));
}

// A minimised window: the game stands still until it is back (its sound waits with it, as
// AppClock's test shows). X takes the window off the screen as a window manager does when
// it minimises one; the preloader's sparkle, due 1.5 s into the app's time, must not come
// while the window is away, and comes at its own time once it is back.
TEST_F(DesktopWindow, MinimisedTheGameStandsStillUntilTheWindowIsBack) {
    std::string window;
    std::optional<Child> app = startApp({"--time"}, 0, 0, window);
    ASSERT_TRUE(app);
    xdo("xdotool windowunmap " + window);
    xdo("sleep 3");
    EXPECT_EQ(readFile(path("stdout.txt")).find("SparkleSound"), std::string::npos)
        << "the game went on while minimised:\n" << readFile(path("stdout.txt"));
    xdo("xdotool windowmap " + window);
    EXPECT_TRUE(waitForText(path("stdout.txt"), "[1500] sound SparkleSound 1", 10)) << readFile(path("stdout.txt"));
    xdo("xdotool key --window " + window + " Menu");
    std::optional<int> status = app->waitFor(10);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << readFile(path("stderr.txt"));
}

// An interstitial over a screen on which nothing moves: the close button's ring fills, and
// on the frame where it is full its cross is painted, though nothing else changes; the ring
// and the button's edge are drawn smooth. Back then closes the advertisement.
TEST_F(DesktopWindow, TheAdsCloseButtonShowsItsCrossOnAStillScreen) {
    const int w = 800, h = 530;
    std::string window;
    std::optional<Child> app = startApp({"0", "--interstitial-at", "30"}, w, h, window, "", "dummy", TD_PROBE);
    ASSERT_TRUE(app);
    const backend::PixelRect close = backend::closeButtonArea(w, h);
    const int cx = close.x + close.w / 2, cy = close.y + close.h / 2;
    const std::uint8_t brown[3] = {90, 53, 32}, white[3] = {255, 255, 255}, sky[3] = {124, 198, 238};
    auto is = [](const std::uint8_t* p, const std::uint8_t* c) { return near(p, c[0], c[1], c[2], 3); };
    std::optional<Shot> shot;
    bool ringSeen = false, crossSeen = false;
    auto started = std::chrono::steady_clock::now();
    while (!crossSeen && secondsSince(started) < 15) {
        std::string error;
        shot = screenshot(display(), path("screen.xwd"), error);
        ASSERT_TRUE(shot) << error;
        bool adUp = is(shot->at(close.x - 3, cy), sky);
        ringSeen = ringSeen || (adUp && is(shot->at(cx, cy), white));  // the ring's empty middle
        crossSeen = adUp && is(shot->at(cx, cy), brown);               // where the cross's arms meet
        if (!crossSeen) xdo("sleep 0.25");
    }
    writePngShot(*shot, path("screen.png"));
    EXPECT_TRUE(ringSeen) << "the close button never showed its ring";
    ASSERT_TRUE(crossSeen) << "the close button never showed its cross";

    // From the sky outside, across the button's brown edge, into its white face: blended
    // pixels on both sides of the edge.
    int blended = 0;
    for (int x = close.x - 4; x < close.x + close.w / 4; ++x) {
        const std::uint8_t* p = shot->at(x, cy);
        blended += !is(p, sky) && !is(p, brown) && !is(p, white);
    }
    EXPECT_GE(blended, 2) << "the button's edge is not smoothed";

    xdo("xdotool key Escape");
    xdo("sleep 0.5");
    std::optional<Shot> after = shotNamed("after");
    ASSERT_TRUE(after);
    EXPECT_FALSE(is(after->at(cx, cy), brown) && is(after->at(close.x - 2, cy), sky)) << "Back did not close the ad";
    xdo("xdotool key Menu");
    std::optional<int> status = app->waitFor(10);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << readFile(path("stderr.txt"));
}

// Fullscreen and back with no window manager (which is asked for fullscreen and does not
// answer): back in the window, the letterbox bars are where the window's size puts them,
// not a crop of a picture laid out for the whole screen.
TEST_F(DesktopWindow, LeavingFullscreenLaysTheStageOutAgain) {
    std::string window;
    std::optional<Child> app = startApp({}, 1000, 530, window);
    ASSERT_TRUE(app);
    // The preloader as it rests once its play button is up, for comparing.
    fixture::AppRuntime reference;
    reference.runtime.advanceFrames(120);
    // Whether a screenshot shows the bars and the stage where layout `l` puts them; `why`
    // says what is off. A slow build may need a moment to paint the new layout: a few tries.
    auto laidOut = [&](const backend::Layout& l, const std::string& when, std::string& why) {
        rt::Raster frame;
        software::renderFrame(reference.runtime.drawList(), l.scale, frame, 0x000000ff);
        for (int attempt = 0; attempt < 20; ++attempt, xdo("sleep 0.25")) {
            std::string error;
            std::optional<Shot> shot = screenshot(display(), path(when + ".xwd"), error);
            if (!shot) {
                why = error;
                continue;
            }
            writePngShot(*shot, path(when + ".png"));
            BarsDifference bars =
                barsDifference(*shot, l, reference.runtime.drawList(), path(when + "-expected-bars.png"));
            // The stage, give or take the hearts that float over it.
            double stage = 0;
            int samples = 0;
            for (int y = 0; y < frame.height; y += 4)
                for (int x = 0; x < frame.width; x += 4, ++samples)
                    for (int c = 0; c < 3; ++c)
                        stage +=
                            std::abs(int(shot->at(l.stage.x + x, l.stage.y + y)[c]) -
                                     int(frame.rgba[(std::size_t(y) * std::size_t(frame.width) + std::size_t(x)) * 4 +
                                                    std::size_t(c)]));
            stage /= 3.0 * samples;
            why.clear();
            if (bars.mean > 1.5 || bars.far > bars.pixels / 500)
                why = when + ": the bars are not where they go (mean difference " + std::to_string(bars.mean) + ")";
            else if (stage > 6)
                why = when + ": the stage is not at its place (mean difference " + std::to_string(stage) + ")";
            if (why.empty()) return true;
        }
        return false;
    };
    auto geometry = [&](int w, int h) {
        for (int i = 0; i < 60; ++i) {
            if (xdo("xdotool getwindowgeometry " + window).output.find(std::to_string(w) + "x" + std::to_string(h)) !=
                std::string::npos)
                return true;
            xdo("sleep 0.05");
        }
        return false;
    };
    ASSERT_TRUE(waitForText(path("stdout.txt"), "sound SparkleSound", 20)) << readFile(path("stdout.txt"));
    std::string why;
    ASSERT_TRUE(laidOut(backend::computeLayout(1000, 530), "before", why)) << why;
    xdo("xdotool key F11");
    xdo("sleep 0.7");
    xdo("xdotool key F11");
    ASSERT_TRUE(geometry(1000, 530)) << "fullscreen did not end";
    xdo("sleep 0.5");
    EXPECT_TRUE(laidOut(backend::computeLayout(1000, 530), "windowed", why)) << why;
    xdo("xdotool key Menu");
    std::optional<int> status = app->waitFor(10);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << readFile(path("stderr.txt"));
}

TEST_F(DesktopWindow, RecordedSessionReplaysHeadlessToTheSameLines) {
    std::string window;
    std::optional<Child> app = startApp({"--record", path("session.script"), "--seed", "3"}, 900, 700, window);
    ASSERT_TRUE(app);
    const backend::Layout layout = backend::computeLayout(900, 700);  // 2x pictures, bars above and below
    fixture::AppRuntime reference(3);
    reference.runtime.advanceFrames(150);

    pointTo(layout, {100.3, 200.7});
    xdo("sleep 0.2");
    pointTo(layout, {300, 250});
    xdo("sleep 0.1");
    xdo("xdotool mousemove 950 300");  // off the window: the pointer leaves the stage
    xdo("sleep 0.2");
    pointTo(layout, {100, -20});  // over the bar between the banner strip and the stage
    xdo("sleep 0.1");
    xdo("xdotool key a");
    xdo("xdotool key Escape");
    ASSERT_TRUE(waitForText(path("stdout.txt"), "sound SparkleSound", 10));
    xdo("sleep 0.2");
    pointTo(layout, centreOf(reference, "PreloaderView.playBut"));
    xdo("sleep 0.05");
    xdo("xdotool click 1");
    ASSERT_TRUE(waitForText(path("stdout.txt"), "sound SoundtrackSound", 5)) << readFile(path("stdout.txt"));
    xdo("sleep 0.3");
    pointTo(layout, {200, 300});
    xdo("xdotool mousedown 1");
    for (int i = 1; i <= 5; ++i) {
        pointTo(layout, {200 + 40.0 * i, 300 - 20.0 * i});
        xdo("sleep 0.03");
    }
    xdo("xdotool mouseup 1");
    xdo("sleep 0.2");
    xdo("xdotool key Menu");
    std::optional<int> status = app->waitFor(10);
    ASSERT_TRUE(status) << "the Menu key did not end the app";
    ASSERT_EQ(*status, 0) << readFile(path("stderr.txt"));

    std::string script = readFile(path("session.script"));
    for (const char* line : {"\nleave\n", "\nkey a\n", "\nkey back\n", "\ndown\n", "\nup\n", "\nkey menu\n"})
        EXPECT_NE(script.find(line), std::string::npos) << "no" << line << "in\n" << script;
    EXPECT_EQ(script.rfind("# args: --seed 3\n", 0), 0u) << script;
    replayGivesTheSameLines({"--seed", "3"});
}

// With the grown-up check on, the gestures on the check are recorded too: a session that
// brings the check up, leaves it with Back, passes it with the digits and a held OK (the
// system's opener then really gets the address) and plays on replays headless to the same
// lines.
TEST_F(DesktopWindow, RecordedSessionWithTheGrownUpCheckReplaysToTheSameLines) {
    // The system's opener, as the desktop finds it on the PATH: it notes the address.
    fs::create_directories(dir_ / "bin");
    std::string opener = path("bin/xdg-open");
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\necho \"$1\" >> " << path("opened.txt") << "\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    std::string window;
    std::optional<Child> app = startApp({"--record", path("session.script"), "--seed", "3", "--grown-up-check", "on"}, 900,
                                        700, window, "", "dummy", TD_APP,
                                        {{"PATH", path("bin") + ":" + std::string(std::getenv("PATH"))}});
    ASSERT_TRUE(app);
    const backend::Layout layout = backend::computeLayout(900, 700);
    fixture::AppRuntime reference(3);
    reference.runtime.advanceFrames(60);
    // The check's sums come from the seed: the same check, asked twice, knows them.
    backend::GrownUpCheck twin(3);
    twin.request("", "", nullptr);
    twin.back();
    twin.request("", "", nullptr);
    const std::string answer = std::to_string(twin.answer());
    auto keyCentre = [](int key) {
        rt::Rect r = backend::GrownUpCheck::keyArea(key);
        return rt::Point{r.x + r.width / 2, r.y + r.height / 2};
    };
    auto click = [&](rt::Point stagePoint) {
        pointTo(layout, stagePoint);
        xdo("sleep 0.1");
        xdo("xdotool click 1");
        xdo("sleep 0.2");
    };
    auto count = [&](const std::string& text) {
        std::string out = readFile(path("stdout.txt"));
        int n = 0;
        for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    };
    auto waitForCount = [&](const std::string& text, int n) {
        for (int i = 0; i < 100 && count(text) < n; ++i) xdo("sleep 0.1");
        return count(text) >= n;
    };

    // The preloader is up and plays once its sparkle sounds.
    ASSERT_TRUE(waitForText(path("stdout.txt"), "sound SparkleSound", 20)) << readFile(path("stdout.txt"));
    const rt::Point link = centreOf(reference, "PreloaderView.link1Btn");
    click(link);
    ASSERT_TRUE(waitForCount("check up ", 1)) << readFile(path("stdout.txt"));
    xdo("xdotool key Escape");
    ASSERT_TRUE(waitForCount("check cancelled", 1)) << readFile(path("stdout.txt"));
    click(link);
    ASSERT_TRUE(waitForCount("check up ", 2)) << readFile(path("stdout.txt"));
    click({400, 470});  // beside the panel: nothing
    for (char d : answer) click(keyCentre(d - '0'));
    pointTo(layout, keyCentre(backend::GrownUpCheck::kOk));
    xdo("sleep 0.1");
    xdo("xdotool mousedown 1");
    xdo("sleep 1");
    // Half-way through the hold: the panel over the stage, OK filling up.
    std::optional<Shot> shot = shotNamed("check");
    ASSERT_TRUE(shot);
    rt::Point panelEdge = layout.toOutput({backend::GrownUpCheck::panelArea().x + 20, 300});
    EXPECT_TRUE(near(shot->at(int(panelEdge.x), int(panelEdge.y)), 255, 246, 224, 2)) << "the check's panel is not drawn";
    // Well past the hold: a loaded machine may stall the app, whose clock then skips ahead.
    xdo("sleep 2.5");
    xdo("xdotool mouseup 1");
    ASSERT_TRUE(waitForCount("open https://", 1)) << readFile(path("stdout.txt"));
    EXPECT_EQ(count("check cancelled"), 1) << readFile(path("stdout.txt"));
    xdo("sleep 0.3");
    pointTo(layout, {300, 200});
    xdo("sleep 0.3");
    xdo("xdotool key Menu");
    std::optional<int> status = app->waitFor(10);
    ASSERT_TRUE(status) << "the Menu key did not end the app";
    ASSERT_EQ(*status, 0) << readFile(path("stderr.txt"));
    EXPECT_NE(readFile(path("opened.txt")).find("https://"), std::string::npos) << "the opener was not asked";

    std::string script = readFile(path("session.script"));
    EXPECT_EQ(script.rfind("# args: --seed 3 --grown-up-check on\n", 0), 0u) << script;
    EXPECT_NE(script.find("\nkey back\n"), std::string::npos) << script;
    replayGivesTheSameLines({"--seed", "3", "--grown-up-check", "on"});
}

// The app beside a package folder of its own with a package missing: the window shows that
// the game could not load (never the still preloader), standard error says why once, and the
// run ends with status 3 when the Menu key ends it, whether the shell or the game is missing.
TEST_F(DesktopWindow, APackageThatFailsIsAMessageInTheWindow) {
    const int w = 800, h = 530;
    const backend::Layout layout = backend::computeLayout(w, h);
    for (const char* missing : {"game.tdm", "shell.tdm"}) {
        SCOPED_TRACE(missing);
        const fs::path folder = dir_ / (std::string("without-") + missing);
        fs::create_directories(folder / "packages");
        std::error_code linked;
        fs::create_hard_link(TD_APP, folder / "turkey-dinner", linked);
        if (linked) fs::copy_file(TD_APP, folder / "turkey-dinner");
        for (const char* package : {"game.tdm", "shell.tdm"})
            if (std::string(package) != missing)
                fs::copy_file(fs::path(TD_APP).parent_path() / "packages" / package, folder / "packages" / package);
        std::string window;
        std::optional<Child> app = startApp({}, w, h, window, "", "dummy", (folder / "turkey-dinner").c_str());
        ASSERT_TRUE(app);
        ASSERT_TRUE(waitForText(path("stdout.txt"), std::string("error cannot open ") + missing, 10))
            << readFile(path("stdout.txt"));
        xdo("sleep 0.5");
        std::optional<Shot> shot = shotNamed(std::string("without-") + missing);
        ASSERT_TRUE(shot);
        // The message's backdrop around its panel, the cream panel, and its title in tomato red.
        rt::Point backdrop = layout.toOutput({60, 240}), panel = layout.toOutput({200, 240});
        EXPECT_TRUE(near(shot->at(int(backdrop.x), int(backdrop.y)), 248, 212, 170, 2)) << "no message over the stage";
        EXPECT_TRUE(near(shot->at(int(panel.x), int(panel.y)), 255, 246, 224, 2)) << "no panel";
        rt::Point titleFrom = layout.toOutput({160, 265}), titleTo = layout.toOutput({640, 315});
        int tomato = 0;
        for (int y = int(titleFrom.y); y < int(titleTo.y); ++y)
            for (int x = int(titleFrom.x); x < int(titleTo.x); ++x) tomato += near(shot->at(x, y), 232, 82, 63, 12);
        EXPECT_GT(tomato, 300) << "no title";
        xdo("xdotool key Menu");
        std::optional<int> status = app->waitFor(10);
        ASSERT_TRUE(status) << "the Menu key did not end the app";
        EXPECT_EQ(*status, 3);
        std::string err = readFile(path("stderr.txt"));
        EXPECT_NE(err.find(std::string("cannot open ") + missing), std::string::npos) << err;
        // Once (the leak checker's own report may follow it in a sanitised build).
        EXPECT_EQ(err.find("turkey-dinner:"), err.rfind("turkey-dinner:")) << err;
    }
}

// A record or a trace that cannot be written (a full disk) is never lost in silence: the
// first write that fails is reported, naming the file, and ends the app with status 2.
TEST_F(DesktopWindow, ARecordOrTraceThatCannotBeWrittenEndsTheApp) {
    for (const char* option : {"--record", "--trace"}) {
        SCOPED_TRACE(option);
        std::string error;
        std::optional<Child> app = Child::start({TD_APP, option, "/dev/full"},
                                                {{"DISPLAY", display()},
                                                 {"SDL_AUDIODRIVER", "dummy"},
                                                 {"LSAN_OPTIONS", "suppressions=" TD_SOURCE_DIR "/cmake/lsan.supp"}},
                                                path("stdout.txt"), path("stderr.txt"), error);
        ASSERT_TRUE(app) << error;
        std::optional<int> status = app->waitFor(20);
        ASSERT_TRUE(status) << "the app ran on";
        EXPECT_EQ(*status, 2);
        std::string err = readFile(path("stderr.txt"));
        EXPECT_NE(err.find(std::string(option).substr(2) + " file /dev/full failed"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace sdltest
