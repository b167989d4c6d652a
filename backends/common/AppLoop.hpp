#pragma once
// The app on a device: its platform services, its runtime and its input session, moved
// turn by turn on the device's clock. Everything here is the same in a window, in a page and
// in the headless player: the frame ticks and their catch-up after a stall, what an
// interstitial does to input, the grown-up check taking the pointer, and when the picture
// must be shown again. The device (Backend.hpp) only reads its clock, presents, plays and opens.

#include <cstdint>
#include <optional>
#include <string>

#include "backends/common/AppPlatform.hpp"
#include "backends/common/Backend.hpp"
#include "backends/common/Layout.hpp"
#include "backends/common/LineSink.hpp"
#include "backends/common/Session.hpp"
#include "backends/common/SideBars.hpp"
#include "runtime/Runtime.hpp"

namespace backend {

class AppLoop {
public:
    struct Config {
        rt::LinePlatform::Sink lines;        // every platform call as the headless player's line
        LineSink trace;                      // the debug trace, or empty: it goes to `lines`
        LineSink diagnostics;                // what is not the game's trace
        bool checkLinks;                     // the grown-up check before every address
        std::uint64_t seed;                  // the game's random source and the check's sums
        rt::Runtime::Config runtime;         // where the packages come from
        LineSink record = nullptr;           // the session's input as a headless script
        std::string diagnosticsPrefix = "";  // before each diagnostic (the program's name)
        Words words = Words("en");           // the player's language, for the Ad mark and the check
        // The house ads, painted over the output and taking it while an interstitial is up;
        // without them (a device with no ad surface) every ad request is only its line.
        bool houseAds = true;
        // The device's clock and input are a script's (the headless player's), not a person's:
        // after the frame ticks the app's time moves on to Device::now() too, each timer and
        // sound end at its instant. A person's input is only recorded in whole frame ticks, so
        // on a real clock the app's time moves in those alone, and a recording replays alike.
        bool scripted = false;
    };

    AppLoop(Device& device, Config config);
    AppLoop(const AppLoop&) = delete;
    AppLoop& operator=(const AppLoop&) = delete;

    // Registers the app's classes and starts it. Nothing, or why it cannot start: then the
    // platform has the failure, no frame ticks, and the backend says why where it can.
    std::optional<std::string> start(const AppStart& app);
    // The app's package started: its frames tick.
    bool running() const { return running_; }

    // One turn: the frame ticks due by the device's clock, the sound, and present() when
    // the picture changed. A quit is told to the device instead, once.
    void turn();
    // Writes what the session has not written yet; call once at the end.
    void finish() { session_.finish(); }

    // Where the stage and the strip are in the output; everything is presented again.
    void setLayout(const Layout& layout);
    const Layout& layout() const { return layout_; }
    // The device lost what it showed: the next turn presents everything.
    void invalidate() { stageChanged_ = overlaysChanged_ = true; }

    // Input in output pixels, taken by an interstitial, the grown-up check or the game.
    void pointerMove(double x, double y);
    // False for a press beside the stage (over the banner strip or a bar), which is nobody's:
    // not even the pointer moves, so a thumb resting there leaves it to the finger that plays.
    bool pointerDown(double x, double y);
    // Inside the device's release handler: a release that passes the check opens its address.
    void pointerUp(double x, double y);
    void pointerLeave();
    void key(unsigned code);
    // Input in stage units as a script gives it: taken by an interstitial (which only Back
    // closes), or routed as the device's is, at once and exactly where the script puts it,
    // with nothing recorded. Where the pointer is for the game comes from the script alone.
    void scriptMove(rt::Point stagePoint);
    void scriptDown();
    void scriptUp();
    void scriptLeave();
    void scriptKey(unsigned code);
    // Where the last move put the pointer, in stage units.
    rt::Point pointer() const { return session_.route().pointer(); }
    // The device's ad network says its interstitial has closed or could not be shown.
    void adGone();

    // The game hides the system's pointer under its own, but not under an ad or the check.
    bool systemPointerShown();
    // Whether the overlays change with time alone (a close button getting ready, OK held):
    // turns are due at the frame rate even when the game is still.
    bool animating();
    // Until the next frame tick is due (0 or less: now).
    rt::Time untilNextFrame() { return runtime_.clock().nextFrame() - device_.now(); }
    // Stops the frame ticks for good (a probe's still screen under an advertisement).
    void holdStill() { holding_ = true; }

    bool quitRequested() const { return runtime_.quitRequested(); }
    std::int64_t frames() const { return session_.frames(); }
    rt::Runtime& runtime() { return runtime_; }
    AppPlatform& platform() { return platform_; }

private:
    // True once the app asked to quit; the device hears of it the first time.
    bool quitTold();
    void pointerAt(double x, double y);
    bool onCloseButton(double x, double y) const;
    GrownUpCheck* checkUp();
    double checkMs() { return rt::toMs(runtime_.clock().now()); }
    // After input: a check that came or went changes the overlays, and one that went gives
    // the pointer back to the game where it is now.
    void afterInput();
    void followCheck();
    void interstitialCame();
    void interstitialWent();
    void present(bool newStage);
    // Script input: dropped under an interstitial; else routed, and followed as the device's is.
    template <class F>
    void routeScript(F&& route);

    // The platform services, which tell the device of a package that failed.
    class Platform : public AppPlatform {
    public:
        Platform(Device& device, Config& config);
        void loadFailed(const std::string& text) override;
        rt::AdService& ads() override;

    private:
        Device& device_;
        bool houseAds_;
    };

    Device& device_;
    Platform platform_;
    rt::Runtime runtime_;
    Session session_;
    Words words_;
    Layout layout_;
    rt::DrawList shown_, before_;
    SideBars bars_;                         // follows the backdrop of what is shown
    std::optional<rt::Point> lastPointer_;  // output pixels, while over the output
    double paintedProgress_ = -1;           // the close button's readiness as last presented
    bool stageChanged_ = true, overlaysChanged_ = true, bannerWasShown_ = false, pressOnClose_ = false;
    bool checkWasUp_ = false, holding_ = false, quitTold_ = false, running_ = false, failed_ = false;
    bool scripted_;
};

}  // namespace backend
