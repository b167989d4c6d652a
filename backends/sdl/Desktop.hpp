#pragma once
// The desktop app: the runtime in an SDL2 window, with the pointer, device keys, sound and
// the local ad layer. Behaviour is the headless player's; only input and output differ.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/loading/SymbolTable.hpp"

namespace sdl {

// What the desktop app is asked to do besides playing.
struct DesktopOptions {
    std::uint64_t seed = 1;
    bool timestamps = false;            // "[ms] " before each platform line
    std::optional<std::string> record;  // write the session's input as a headless script
    std::optional<std::string> trace;   // write the debug trace to this file, not standard output
    std::optional<bool> grownUpCheck;   // the check before links, whatever the build's setting
    bool calmMotion = false;            // idle and celebration motions hold still
    std::string lang = "en";            // the language of the words, one the game speaks
};

// For measurements and window tests: stop on its own after a number of frames, say when the
// first frame is on screen, hold the game still under an advertisement. None of these is
// part of the app's command line.
struct Probe {
    std::int64_t exitAfterFrames = 0;  // 0: run until the app or the window ends it
    std::function<void()> onFirstFrame;
    std::function<void()> onLoadedModuleFrame;  // the first frame shown with a module the app loaded
    // From this frame on (0: never) the game stands still, and an interstitial is asked for
    // as the shell would: the advertisement over a screen on which nothing moves.
    std::int64_t interstitialAtFrame = 0;
};

// Runs the app in a window until the Menu key quits it or the window is closed. A package
// that fails (the app's or the game module's) is a message in the window. Returns the process
// exit status: 0; 1 when there is no window to run in; 2 when a file given cannot be written
// (at the start, or at any write later, which ends the run); backend::kExitPackageFailed (3)
// when a package failed.
int runDesktop(const DesktopOptions& options, const std::string& packageDir,
               void (*registerAll)(rt::SymbolTable&), const std::string& shellPackage);
int runDesktop(const DesktopOptions& options, const std::string& packageDir,
               void (*registerAll)(rt::SymbolTable&), const std::string& shellPackage, const Probe& probe);

}  // namespace sdl
