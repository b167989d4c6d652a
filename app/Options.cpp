/*
 * Turns the command line into an Options value, or into one error text for the caller to print.
 * parseOptions walks argv once from left to right; two lambdas inside it fetch an option's
 * argument and move the shared index past it, and wholeNumber holds the strict rules for integers.
 * The first bad argument ends the walk, so a caller gets either a complete set or nothing. A
 * repeated option overwrites its earlier value, and the one rule between options is tested after
 * the walk, so their order does not matter to it.
 */
#include "app/Options.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/core/Number.hpp"

namespace app {

namespace {

// A whole number in decimal digits alone (no sign, space or "0x"), from `lo` to `hi`; one
// beyond the type's range is refused, not clamped or wrapped.
template <class T>
std::optional<T> wholeNumber(const std::string& text, T lo, T hi) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars takes a leading minus for signed types, so the first character is tested apart.
    // The end test refuses "12x", where parsing stops at the x, and ec catches a number too big
    // for T, which leaves v at 0.
    if (text.empty() || text[0] < '0' || text[0] > '9' || ec != std::errc() || end != text.data() + text.size() ||
        v < lo || v > hi)
        return std::nullopt;
    return v;
}

}  // namespace

// The pieces join into one string literal, so the pointer stays valid for the whole run and nobody
// frees it. Nothing ties this text to the chain of names in parseOptions: a new option has to be
// added in both.
const char* usage() {
    return "Usage: turkey-dinner [options]\n"
           "  (no option)        play the game in a window\n"
           "  --headless         run without a window or sound device, on a virtual clock,\n"
           "                     reading a script of input (see README.md)\n"
           "  --script FILE      the script to run (default: standard input)\n"
           "  --seed N           seed of the random source (default 1)\n"
           "  --scale S          screenshot scale (default 1)\n"
           "  --time             start each output line with the virtual time in ms\n"
           "  --events           headless: print each of the app's own events as it is sent\n"
           "  --second-module FILE  headless: read the shell's second module from FILE\n"
           "  --game-module FILE    headless: read the game module from FILE (for tests)\n"
           "  --load-steps N     headless: modules arrive in N chunks, one each frame (for tests)\n"
           "  --hashes N         headless: every N frames a hash of the drawn frame and of the sound\n"
           "  --fail-open        headless: every address fails to open (for tests)\n"
           "  --fail-interstitial N  headless: the Nth interstitial request fails (for tests)\n"
           "  --grown-up-check on|off  the check before links, overriding the build's setting\n"
           "  --calm-motion      calm motion: idle and celebration motions hold still\n"
           "  --lang CODE        the language of the game's words (es, pt_BR, ...); the window's\n"
           "                     default is the system's (LC_ALL, LC_MESSAGES, LANG), headless the build's\n"
           "  --record FILE      window: write the session's input as a script for --headless\n"
           "  --trace FILE       window: write the debug trace to FILE\n"
           "  --help, --version\n"
           "Keys in the window:\n"
           "  F11, Alt+Enter     fullscreen on or off\n"
           "  Menu               quit, as the device's Menu key does (the context-menu key)\n"
           "  Escape             the device's Back key (closes an advertisement once it may\n"
           "                     be closed, and the grown-up check)\n"
           "  closing the window ends the game\n";
}

// Starts at argv[1], as argv[0] is the program; with no arguments the defaults of Options come
// back. `error` is written on the failing paths alone and left as it was on success.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Holds `i` by reference: stepping it here keeps the loop from reading the argument as an
        // option of its own. The argument is taken whatever it looks like, even when it starts
        // with dashes.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        // The next argument as a whole number from lo to hi; `what` names it in the error.
        auto number = [&]<class T>(const char* what, T lo, T hi) -> std::optional<T> {
            // When the argument is missing, value() has already set the error, so the range
            // message below is kept for an argument that is there but does not fit.
            auto v = value("a number");
            if (!v) return std::nullopt;
            std::optional<T> n = wholeNumber(*v, lo, hi);
            if (!n)
                error = a + " needs " + what + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", not " + *v;
            return n;
        };
        // These flags take no argument. --help and --version are merely noted here, so a bad
        // option after them still fails the whole command line.
        if (a == "--headless") o.headless = true;
        else if (a == "--time") o.timestamps = true;
        else if (a == "--events") o.events = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--fail-open") o.failOpen = true;
        else if (a == "--calm-motion") o.calmMotion = true;
        else if (a == "--fail-interstitial") {
            // Requests count from 1, so 0 is refused; an empty field means that no request is made
            // to fail.
            o.failInterstitial = number("a request number", 1, std::numeric_limits<int>::max());
            if (!o.failInterstitial) return std::nullopt;
        }
        else if (a == "--grown-up-check") {
            auto v = value("on or off");
            if (!v) return std::nullopt;
            if (*v != "on" && *v != "off") {
                error = "--grown-up-check needs on or off, not " + *v;
                return std::nullopt;
            }
            // "off" is stored as false, not left empty: an empty field means the option was not
            // given, and then the build's setting holds.
            o.grownUpCheck = *v == "on";
        }
        else if (a == "--second-module") {
            // The test is on the optional, not on the text in it: it fails when no argument
            // follows, with the error already set, while an empty file name counts as given.
            if (!(o.secondModule = value("a file"))) return std::nullopt;
        } else if (a == "--game-module") {
            if (!(o.gameModule = value("a file"))) return std::nullopt;
        } else if (a == "--load-steps") {
            // Read into a local first, because the field is a plain int whose default of 1 stands
            // for an option that was not given.
            std::optional<int> n = number("a number", 1, 10000);
            if (!n) return std::nullopt;
            o.loadSteps = *n;
        }
        else if (a == "--hashes") {
            std::optional<int> n = number("a frame count", 1, 1000000);
            if (!n) return std::nullopt;
            o.hashes = *n;
        }
        else if (a == "--script") {
            if (!(o.script = value("a file"))) return std::nullopt;
        } else if (a == "--record") {
            if (!(o.record = value("a file"))) return std::nullopt;
        } else if (a == "--trace") {
            if (!(o.trace = value("a file"))) return std::nullopt;
        } else if (a == "--lang") {
            if (!(o.lang = value("a language code"))) return std::nullopt;
        } else if (a == "--seed") {
            // T is deduced from both bounds, so they must have the same type; a plain 0 beside the
            // 64-bit maximum would not compile.
            std::optional<std::uint64_t> seed =
                number("a whole number", std::uint64_t(0), std::numeric_limits<std::uint64_t>::max());
            if (!seed) return std::nullopt;
            o.seed = *seed;
        } else if (a == "--scale") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            std::optional<double> scale = rt::parseDecimal(*v);
            // The empty test comes first, as the comparisons read the value. 0 is refused and 8 is
            // still accepted.
            if (!scale || *scale <= 0 || *scale > 8) {
                error = "--scale needs a number above 0 and at most 8, not " + *v;
                return std::nullopt;
            }
            o.scale = *scale;
        } else {
            // Reached by whatever matched no name above, a bare word without dashes included.
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // The headless player writes every line to standard output and reads its input from the
    // script: these two would be taken and then do nothing.
    if (o.headless && (o.record || o.trace)) {
        // With both options given, the message names --record.
        error = std::string(o.record ? "--record" : "--trace") + " is for the window; with --headless the input is the " +
                "script and every line goes to standard output";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
