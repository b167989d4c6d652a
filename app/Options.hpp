#pragma once
// The executable's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::string> script;  // headless: a file, or standard input
    std::uint64_t seed = 1;
    double scale = 1;
    bool timestamps = false;
    bool events = false;  // headless: print the app's own events
    std::optional<std::string> secondModule;  // headless: the file the shell's second module is read from
    std::optional<std::string> gameModule;    // headless: the file the game module is read from
    int loadSteps = 1;                        // headless: modules arrive in this many frame ticks
    int hashes = 0;  // headless: a hash line every this many frames (0: none)
    std::optional<std::string> record;  // desktop: write the session's input as a script
    std::optional<std::string> trace;   // desktop: write the debug trace to a file
    std::optional<std::string> lang;    // the language of the game's words, instead of the system's
    bool help = false, version = false;
    // Headless test aids: make the platform refuse to open addresses / some interstitials.
    bool failOpen = false;
    // The grown-up check before links, on or off whatever the build's setting says.
    std::optional<bool> grownUpCheck;
    std::optional<int> failInterstitial;
    // Calm motion: our idle and celebration motions hold still, as under the system's
    // "reduce motion"; the game's own animations play as they are.
    bool calmMotion = false;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usage();

}  // namespace app
