// The desktop app as `turkey-dinner` runs it, stopping by itself after a number of frames,
// for whole-process measurements of start-up, CPU and memory:
//   td_sdl_probe FRAMES [--seed N] [--interstitial-at FRAME]
// prints to standard error the milliseconds from the start of main to the first frame shown,
// and to the first frame shown with a module the app loaded (the game's preloader).
// FRAMES 0 runs until the Menu key; --interstitial-at holds the game still from that frame
// and puts an interstitial over it (for the window tests).

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Settings.hpp"
#include "backends/classes/AppClasses.hpp"
#include "backends/sdl/Desktop.hpp"

int main(int argc, char** argv) {
    auto start = std::chrono::steady_clock::now();
    if (argc < 2) {
        std::cerr << "usage: td_sdl_probe FRAMES [--seed N] [--interstitial-at FRAME]\n";
        return 2;
    }
    sdl::DesktopOptions options;
    sdl::Probe probe;
    probe.exitAfterFrames = std::strtoll(argv[1], nullptr, 10);
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--seed") options.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (flag == "--interstitial-at") probe.interstitialAtFrame = std::strtoll(argv[i + 1], nullptr, 10);
    }
    probe.onFirstFrame = [start] {
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::cerr << "first frame shown after " << ms << " ms\n";
    };
    probe.onLoadedModuleFrame = [start] {
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::cerr << "first frame of a loaded module shown after " << ms << " ms\n";
    };
    std::string packages = std::string(TD_PACKAGE_DIR);
    return sdl::runDesktop(options, packages, backend::registerAll, std::string("shell") + settings::kModuleExtension,
                           probe);
}
