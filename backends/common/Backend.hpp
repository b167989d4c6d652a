#pragma once
// What a backend provides. A backend is the only code that knows a device: the runtime, the
// shell and the game are the same everywhere, and one code path decides what happens. A
// backend fills in Device below and runs the app through an AppLoop (AppLoop.hpp), which
// holds everything that is not about one device: the platform services, the runtime, the
// frame ticks with their catch-up after a stall, and the routing of input among the game,
// the advertisements and the grown-up check. The desktop window (backends/sdl/), the page
// (backends/web/), the template (backends/template/, the outline a new port starts from) and
// the headless player (backends/headless/HeadlessApp: a virtual clock, no screen, no ad
// surface) are devices under one loop.
//
// A device's part, turn by turn:
//     AppLoop loop(device, {lines, trace, diagnostics, checkLinks, seed, runtimeConfig, record});
//     loop.start({registerAll, "shell.tdm"});
//     loop.setLayout(computeLayout(outputWidth, outputHeight));   // and on every resize
//     each turn: device events -> loop.pointerMove/Down/Up/Leave (output pixels), loop.key;
//                loop.turn(): frame ticks up to Device::now(), the sound, then present()
//                when the picture changed; while the app is unseen, no turns at all.
//     A script's input (the headless player's) -> loop.scriptMove/Down/Up/Leave/Key, in stage
//     units. A scripted device (Config::scripted) moves its clock at most a frame between
//     turns, so that no catch-up comes; the app's time follows it between frame ticks too.
//
// 1. Packages: an rt::PackageSource in the runtime's Config. rt::FolderPackageSource reads
//    files; a page fetches them and answers later, in chunks, with real progress.
// 2. Clock: the runtime's time moves only in the loop's frame ticks, rt::kFrameRate a second,
//    up to Device::now(): real time in a window or a page, standing still while nobody can
//    see the app. After a stall the loop ticks 10 frames and has the device skip the rest.
//    A scripted device's clock is virtual: the runtime's time is exactly its now().
// 3. Input: pointer positions in output pixels (the loop maps them through the Layout), and
//    device keys (rt::keys::MENU, BACK, letters). An interstitial takes the whole output: a
//    press and release on its close button closes it once it may be closed, and so does Back.
//    The grown-up check (TD_GROWNUP_CHECK) takes the pointer and Back while it is up. Input
//    reaches the game through a Session, which can record it as a headless script.
// 4. Pixels: present() gets the game's draw list (premultiplied pictures at the Layout's
//    density, affine transforms and opacity, drawn in order over black inside Layout::stage,
//    below the banner strip) and the overlays (ads, the check) to paint over it on a Canvas.
// 5. Sound: a device with an output turns the mixer's pull mode on and renders up to the
//    clock in playSound(), queued by planQueue(); without one the game plays silent.

#include <cstdint>
#include <optional>
#include <string>

#include "backends/common/Canvas.hpp"
#include "backends/common/Language.hpp"
#include "backends/common/Layout.hpp"
#include "backends/common/LineSink.hpp"
#include "runtime/Runtime.hpp"

namespace backend {

class GrownUpCheck;
class LocalAds;
class SideBars;

// The exit status of a native run in which a package failed (the app's own, or the game
// module's): the user was told, and the run is not a success whatever else it did. Bad input
// (a command line, a script, a file that cannot be written) is status 2.
inline constexpr int kExitPackageFailed = 3;

// The app a backend runs: its classes, and the package whose main clip is its root (none: the
// stage is left to its owner, as a test builds one by hand).
struct AppStart {
    void (*registerClasses)(rt::SymbolTable&) = nullptr;
    std::string package;
};

// Registers the app's classes and starts it. Nothing, or why the app cannot start (its
// package missing, damaged or refused; the reason names the package).
std::optional<std::string> startApp(rt::Runtime& runtime, const AppStart& app);
// The same; false, with "cannot start the app: <reason>" written to `err` as a line, when the
// app cannot start.
bool startApp(rt::Runtime& runtime, const AppStart& app, const LineSink& err);

// What a device paints around and over the stage, as it looks now: an interstitial over
// everything, or else the dressed bars around the stage, the grown-up check over it and the
// banner in its strip.
struct Overlays {
    SideBars& bars;  // made when painted
    const LocalAds& ads;
    const GrownUpCheck* check;  // null unless it is up
    const Layout& layout;
    double checkMs;      // the check's time: the runtime's clock, which a replay sees too
    const Words& words;  // the player's language, for the Ad mark and the check

    // Paints them on the device's ad canvas; with `area`, only what may meet it.
    void paint(Canvas& canvas, const PixelRect* area = nullptr) const;
};

// What the loop hands a device to show after a turn in which something changed.
struct Picture {
    const rt::DrawList& stage;   // the game's picture, the latest the loop has
    const rt::DrawList* before;  // the one presented last, when `stage` is a new one
    bool stageChanged;           // `stage` is new, or must be shown again
    bool overlaysChanged;        // the overlays look different (or the layout changed)
    bool covered;                // an interstitial covers the output: the stage is not shown
    bool failed;                 // a package failed: its message is shown in place of the stage
    const Overlays& overlays;
};

// The device under the loop: what a new backend fills in.
class Device {
public:
    virtual ~Device() = default;
    // The app's time: real time since it started, standing still while it is unseen.
    virtual rt::Time now() = 0;
    // After a stall: the clock leaves `by` out, so that the app goes on instead of racing.
    virtual void skip(rt::Time by) = 0;
    // Shows the stage and the overlays; called after a turn in which either changed.
    virtual void present(const Picture& picture) = 0;
    // The audio sink: plays the mixer's sound up to `clockSample`, after each turn's ticks.
    virtual void playSound(rt::Mixer& mixer, std::int64_t clockSample) = 0;
    // Opens a checked address; false, with the reason in `error`, when it cannot.
    virtual bool open(const std::string& address, std::string& error) = 0;
    // The app asked to quit (told once): a window closes, a page says goodbye.
    virtual void quit() = 0;
    // A package the app cannot go on without failed, its reason a diagnostic already: a page
    // shows its own message now; a window waits for the Picture, which has it in `failed`.
    virtual void failed() = 0;
};

}  // namespace backend
