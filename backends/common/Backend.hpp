#pragma once
// What a backend provides. A backend is the only code that knows a device: the runtime, the
// shell and the game are the same everywhere, and one code path decides what happens. A new
// port starts from this outline; the headless player (backends/headless/, driven by app/)
// and the desktop window (backends/sdl/) follow it, and everything here that is not about
// one device is shared from this folder.
//
// 1. Packages: an rt::PackageSource in Runtime::Config. rt::FolderPackageSource reads files;
//    a page fetches them and answers later, in chunks, with real progress. The app's own
//    package starts the app (startApp below); the game module comes through rt::Loader.
// 2. Platform services: an rt::Platform. AppPlatform is the one for a device: each call
//    written as the headless player's line, the trace to its own stream, addresses checked
//    (isOpenableAddress) before the device's opener sees them, and LocalAds for the ads.
//    With the grown-up check on (TD_GROWNUP_CHECK), grownUpCheck() is up after a link: give
//    it to the Session, which routes the pointer and the Back key to it while it is up
//    (and records them); draw it with drawGrownUpCheck at the runtime's clock, every frame
//    while animating(); the address opens inside the release that passes it.
// 3. Clock: the runtime's time moves only through Runtime::advanceTo(). Real time in a window
//    or a page, standing still while nobody can see the app; virtual in the headless player.
//    Frames tick rt::kFrameRate times a second; after a stall, skip ahead instead of racing.
// 4. Input: pointer moves (in stage units: stagePointAt maps output pixels through the
//    Layout), press, release, leaving the stage, and device keys (rt::keys::MENU, BACK,
//    letters), fed between frame ticks through a Session, which also records them as a
//    script the headless player replays to the same lines. Over a showing interstitial the
//    game gets no input: a press on its close button closes it once LocalAds lets it.
// 5. Pixels: after a tick, Runtime::drawList() gives pictures (premultiplied, at the Layout's
//    density) with affine transforms and opacity, drawn in order over black inside
//    Layout::stage, below the banner strip. sameFrame() says when nothing changed and
//    changedAreas() what did. The ads are painted over it by AdPainter on a Canvas.
// 6. Sound: with Mixer::setPullMode(true) the backend renders the mixer (44100 Hz, stereo,
//    16 bits) up to the clock with Mixer::render and queues it, the queue kept between marks
//    by planQueue(); without a device the game plays silent, unchanged.
//
// The loop, in every backend:
//     AppPlatform platform(lines, trace, diagnostics, opener);
//     rt::Runtime runtime(platform, {"", seed, &packages});
//     startApp(runtime, app, std::cerr);
//     Session session(runtime, record, platform.grownUpCheck());
//     each turn: device events -> session input; LocalAds::update(now);
//                while (runtime.clock().nextFrame() <= now) session.tick();
//                mixer -> audio; if the draw list or the ads changed, draw.

#include <optional>
#include <ostream>
#include <string>

#include "runtime/Runtime.hpp"

namespace backend {

// The exit status of a native run in which a package failed (the app's own, or the game
// module's): the user was told, and the run is not a success whatever else it did. Bad input
// (a command line, a script, a file that cannot be written) is status 2.
inline constexpr int kExitPackageFailed = 3;

// The app a backend runs: its classes, and the package whose main clip is its root.
struct AppStart {
    void (*registerClasses)(rt::SymbolTable&) = nullptr;
    std::string package;
};

// Registers the app's classes and starts it. Nothing, or why the app cannot start (its
// package missing, damaged or refused; the reason names the package).
std::optional<std::string> startApp(rt::Runtime& runtime, const AppStart& app);
// The same; false, with "cannot start the app: <reason>" written to `err` as a line, when the
// app cannot start.
bool startApp(rt::Runtime& runtime, const AppStart& app, std::ostream& err);

}  // namespace backend
