// The desktop app as `turkey-dinner` runs it, stopping by itself after a number of frames,
// for whole-process measurements of start-up, CPU and memory:
//   td_sdl_probe FRAMES [--seed N]
// prints to standard error the milliseconds from the start of main to the first frame shown.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Settings.hpp"
#include "backends/sdl/Desktop.hpp"
#include "game/registerClasses.hpp"
#include "shell/Main.hpp"

namespace {
void registerAll(rt::SymbolTable& symbols) {
    shell::registerClasses(symbols);
    game::registerClasses(symbols);
}
}  // namespace

int main(int argc, char** argv) {
    auto start = std::chrono::steady_clock::now();
    if (argc < 2) {
        std::cerr << "usage: td_sdl_probe FRAMES [--seed N]\n";
        return 2;
    }
    sdl::DesktopOptions options;
    if (argc >= 4 && std::string(argv[2]) == "--seed") options.seed = std::strtoull(argv[3], nullptr, 10);
    sdl::Probe probe;
    probe.exitAfterFrames = std::strtoll(argv[1], nullptr, 10);
    probe.onFirstFrame = [start] {
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::cerr << "first frame shown after " << ms << " ms\n";
    };
    std::string packages = std::string(TD_PACKAGE_DIR);
    return sdl::runDesktop(options, packages, registerAll, std::string("shell") + settings::kModuleExtension, probe);
}
