// The game's entry point: the desktop window by default, or the headless player.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Settings.hpp"
#include "app/Options.hpp"
#include "backends/classes/AppClasses.hpp"
#include "backends/common/Backend.hpp"
#include "backends/common/Language.hpp"
#include "backends/common/Printable.hpp"
#include "backends/headless/HeadlessApp.hpp"
#include "backends/headless/Player.hpp"
#include "backends/headless/PlayerPackages.hpp"
#include "runtime/loading/Package.hpp"
#ifdef TD_HAVE_SDL
#include "backends/sdl/Desktop.hpp"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

#ifdef __EMSCRIPTEN__
// Under node the executable is the script node runs; /proc/self/exe would be node itself.
EM_JS(int, scriptFolder, (char* out, int size), {
    var dir = require("path").dirname(require("fs").realpathSync(process.argv[1]));
    stringToUTF8(dir, out, size);
    return lengthBytesUTF8(dir);
});
#endif

// Packages sit in "packages" beside the executable in the build folder, and in the data
// folder of an installed app, found by the same path from the binary that the install uses.
std::string packageDir(const char* argv0) {
#ifdef __EMSCRIPTEN__
    (void)argv0;
    char dir[4096];
    // scriptFolder returns the full length in bytes without the closing zero, while the copy is
    // cut to fit the buffer. A length below 4096 therefore means the whole path arrived; a longer
    // one falls through to the search below.
    if (scriptFolder(dir, sizeof dir) < int(sizeof dir)) return std::string(dir) + "/packages";
#endif
    std::error_code ec;
    // canonical follows symbolic links, so a link to the program elsewhere still leads to the
    // folder of the real binary. The error-code form reports failure without throwing, and argv[0]
    // then serves instead.
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    std::filesystem::path beside = exe.parent_path() / "packages";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
    // The last choice is returned without checking that it exists; a wrong path shows only when a
    // package is read. lexically_normal folds any ".." in the text alone.
    return (exe.parent_path() / TD_INSTALLED_PACKAGES).lexically_normal().string();
}

const std::string kShellPackage = std::string("shell") + settings::kModuleExtension;
const std::string kGamePackage = std::string(settings::kGameModule) + settings::kModuleExtension;

// The language asked for on the command line, else the system's (the window) or the build's
// (headless); one it does not speak gives English, with a line saying so.
std::string languageOf(const app::Options& o) {
    backend::LanguageChoice choice =
        o.lang       ? backend::chooseLanguage(*o.lang)
        : o.headless ? backend::chooseLanguage("")
                     : backend::desktopLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    if (!choice.asked.empty())
        std::cerr << "turkey-dinner: the game has no words in \"" << choice.asked << "\"; it speaks English\n";
    return choice.code;
}

int runHeadless(const app::Options& o, const std::string& packages, const std::string& lang) {
    rt::Runtime* runtime = nullptr;
    headless::PlayerPackages source(packages);
    // The file given stands for the whole game module in every language.
    backend::LanguagePackages inLanguage(
        source, lang, kGamePackage,
        o.gameModule ? backend::LanguagePackages::Kind::Whole : backend::LanguagePackages::Kind::Overlay);
    if (o.secondModule) source.substitute(settings::kSecondModule, *o.secondModule);
    if (o.gameModule) source.substitute(inLanguage.nameFor(kGamePackage), *o.gameModule);
    source.arriveInSteps(o.loadSteps, kShellPackage);
    headless::HeadlessApp app({.lines =
                                   [&](const std::string& line) {
                                       if (o.timestamps && runtime)
                                           std::cout << '['
                                                     << rt::formatNumber(std::floor(rt::toMs(runtime->clock().now())))
                                                     << "] ";
                                       std::cout << line << '\n';
                                   },
                               .checkLinks = o.grownUpCheck.value_or(settings::kGrownUpCheck),
                               .seed = o.seed,
                               .runtime = {"", o.seed, &inLanguage},
                               .failOpening = o.failOpen,
                               .diagnosticsPrefix = "turkey-dinner: "});
    backend::AppPlatform& platform = app.platform();
    if (o.failInterstitial) platform.failInterstitial(*o.failInterstitial);
    runtime = &app.runtime();
    app.runtime().setCalmMotion(o.calmMotion);
    if (std::optional<std::string> why = app.start({backend::registerAll, kShellPackage})) {
        std::cerr << "turkey-dinner: cannot start the app: " << backend::printable(*why) << "\n";
        return backend::kExitPackageFailed;
    }
    headless::Player player(app, {o.scale, o.timestamps, o.events, o.hashes});
    int status = 0;
    if (o.script) {
        std::error_code ec;
        std::ifstream in(*o.script);
        if (!in || std::filesystem::is_directory(*o.script, ec)) {
            std::cerr << "turkey-dinner: cannot read script " << backend::printable(*o.script)
                      << (std::filesystem::is_directory(*o.script, ec) ? " (it is a folder)" : "") << "\n";
            return 2;
        }
        status = player.run(in, std::cerr);
        if (in.bad()) {
            std::cerr << "turkey-dinner: reading script " << backend::printable(*o.script) << " failed\n";
            status = 2;
        }
    } else {
        status = player.run(std::cin, std::cerr);
    }
    std::cerr << app.diagnostics();
    std::cout.flush();
    // Its error line came in turn with the others; the run, whatever the script did, failed.
    return platform.packageFailure() ? backend::kExitPackageFailed : status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<app::Options> o = app::parseOptions(argc, argv, error);
    if (!o) {
        std::cerr << "turkey-dinner: " << backend::printable(error) << "\n" << app::usage();
        return 2;
    }
    if (o->help) {
        std::cout << settings::kGameName << " " << settings::kVersion << "\n" << app::usage();
        return 0;
    }
    if (o->version) {
        std::cout << "turkey-dinner " << settings::kVersion << "\n";
        return 0;
    }
    std::string packages = packageDir(argv[0]);
    std::string lang = languageOf(*o);
    if (o->headless) return runHeadless(*o, packages, lang);
#ifdef TD_HAVE_SDL
    sdl::DesktopOptions desktop{o->seed, o->timestamps, o->record, o->trace, o->grownUpCheck, o->calmMotion, lang};
    return sdl::runDesktop(desktop, packages, backend::registerAll, kShellPackage);
#else
    std::cerr << "turkey-dinner: this build has no window; use --headless\n";
    return 2;
#endif
}
