// The executable's command line: a number beyond its option's range, in another base, a
// folder as the script, and the window's options with --headless are each refused with exit
// status 2 and a message, never clamped, wrapped or ignored. A package that fails ends the
// run with status 3, an error line and one message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What one finished run left behind: its exit status, or -1 if there was none, and the full text
// of both output streams.
struct Result {
    int status;
    std::string out, err;
};

// Runs the app through the shell and waits for it to end. The folder must exist, and each run
// overwrites its out and err files, which is why the texts are returned as strings. The arguments
// are not quoted, so the shell splits them at spaces. Input comes from /dev/null, so a run cannot
// wait for the terminal.
Result runApp(const std::string& args, const fs::path& dir,
              const fs::path& app = fs::path(TD_BINARY_DIR) / "turkey-dinner") {
    std::string command =
        app.string() + " " + args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string() + " </dev/null";
    int raw = std::system(command.c_str());
    auto read = [&](const char* name) {
        std::stringstream s;
        // For an empty file this insertion sets the stream's fail bit, but str() still returns an
        // empty string, which is the wanted result.
        s << std::ifstream(dir / name).rdbuf();
        return s.str();
    };
    // std::system returns a wait status and not the exit code; on Linux an exit with 2 arrives as
    // 512. If the shell did not exit normally the result is -1, which no test here expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read("out"), read("err")};
}

TEST(CommandLine, BadValuesAndMisplacedOptionsAreRefused) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("td-cmdline-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    // An empty script lets a run with accepted options end at once with status 0, so any other
    // status comes from the option under test.
    std::ofstream(dir / "empty.script").flush();
    const std::string empty = " --script " + (dir / "empty.script").string();
    struct Case {
        std::string args;
        int status;
        const char* message;  // part of standard error
    };
    // The limits are tried from both sides: 2^64 - 1 is accepted as a seed and 2^64 refused, 2^31
    // - 1 accepted as a request and 2^31 refused. 4294967297 is 2^32 + 1, which cut to 32 bits
    // would pass as 1. The window's option is tried before and after --headless, since the order
    // must not matter.
    const Case cases[] = {
        {"--headless --script " + (dir / "folder").string(), 2, "(it is a folder)"},
        {"--headless --seed 18446744073709551616" + empty, 2, "--seed needs a whole number from 0 to 18446744073709551615"},
        {"--headless --seed 0x10" + empty, 2, "--seed needs a whole number"},
        {"--headless --seed +5" + empty, 2, "--seed needs a whole number"},
        {"--headless --seed 18446744073709551615" + empty, 0, ""},
        {"--headless --fail-interstitial 2147483648" + empty, 2, "--fail-interstitial needs a request number from 1 to 2147483647"},
        {"--headless --fail-interstitial 4294967297" + empty, 2, "--fail-interstitial needs a request number"},
        {"--headless --fail-interstitial 2147483647" + empty, 0, ""},
        {"--headless --load-steps 0x10" + empty, 2, "--load-steps needs a number from 1 to 10000"},
        {"--headless --scale 0x2" + empty, 2, "--scale needs a number above 0"},
        {"--headless --record " + (dir / "r").string() + empty, 2, "--record is for the window"},
        {"--headless --trace " + (dir / "t").string() + empty, 2, "--trace is for the window"},
        {"--trace " + (dir / "t").string() + " --headless" + empty, 2, "--trace is for the window"},
    };
    for (const Case& c : cases) {
        Result r = runApp(c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        // An empty message is found in any text, so for accepted options this line proves nothing
        // and the check for status 0 below demands silence.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " gave: " << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "") << c.args;
        }
    }
    // A refused option must also leave no file behind: the refusal comes before the record or
    // trace file is opened.
    EXPECT_FALSE(fs::exists(dir / "r") || fs::exists(dir / "t"));
    fs::remove_all(dir);
}

// The app beside a package folder of its own, which the test spoils: as installed, with a
// package missing or damaged.
TEST(CommandLine, APackageThatFailsEndsTheRunWithStatusThreeAnErrorLineAndOneMessage) {
    // Placed in the build folder and not in the temporary one, because a hard link works only
    // within one file system.
    const fs::path dir = fs::path(TD_BINARY_DIR) / ("td-packages-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "packages");
    const fs::path app = dir / "turkey-dinner";
    std::error_code linked;
    // The overload with an error code does not throw, so a file system without hard links falls
    // through to a plain copy.
    fs::create_hard_link(fs::path(TD_BINARY_DIR) / "turkey-dinner", app, linked);
    if (linked) fs::copy_file(fs::path(TD_BINARY_DIR) / "turkey-dinner", app);
    const fs::path packages = fs::path(TD_BINARY_DIR) / "packages";
    // Only the shell's package is put in place; that game.tdm is absent is what the first case
    // relies on.
    fs::copy_file(packages / "shell.tdm", dir / "packages" / "shell.tdm");
    std::ofstream(dir / "wait.script") << "wait 1s\n";
    const std::string args = "--headless --script " + (dir / "wait.script").string();

    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* errorLine;  // the last line of standard output
        const char* message;    // all of standard error
    };
    auto truncatedGame = [&] {
        std::ifstream in(packages / "game.tdm", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir / "packages" / "game.tdm", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    };
    // The cases build on each other, so their order counts: the first runs without a game, the
    // second adds half of one, and the third removes the shell while the half game is still there.
    // The third therefore also shows that the shell's failure is the one reported.
    const Case cases[] = {
        {"game missing", [] {}, "error cannot open game.tdm\n",
         "turkey-dinner: Unhandled load error: cannot open game.tdm\n"},
        {"game cut at half", truncatedGame, "error game.tdm: ", "turkey-dinner: Unhandled load error: game.tdm: "},
        {"shell missing", [&] { fs::remove(dir / "packages" / "shell.tdm"); }, "error cannot open shell.tdm\n",
         "turkey-dinner: cannot start the app: cannot open shell.tdm\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        Result r = runApp(args, dir, app);
        EXPECT_EQ(r.status, 3) << r.err;
        // The search starts at size - 2 to skip the final newline. For "a\nerror x\n", 10
        // characters long, it starts at 8, finds the newline at 1 and takes the text from 2 on.
        std::string last = r.out.substr(r.out.find_last_of('\n', r.out.size() - 2) + 1);  // npos + 1: all of it
        // rfind with position 0 tests only the beginning, so the rest of the message about the
        // half file is left open.
        EXPECT_EQ(last.rfind(c.errorLine, 0), 0u) << r.out;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    fs::remove_all(dir);
}

TEST(CommandLine, AnUnknownLanguageIsSaidInOneLineAndPlaysTheEnglishGame) {
    const fs::path dir = fs::temp_directory_path() / ("td-cmdline-lang-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The script goes on from the preloader to a view of the game, so the outputs compared below
    // cover more than the start.
    std::ofstream(dir / "tour.script") << "wait 2s\nclick PreloaderView.playBut\nshow CoverView\n";
    const std::string script = " --script " + (dir / "tour.script").string();
    Result english = runApp("--headless" + script, dir);
    Result unknown = runApp("--headless --lang tlh_QO.UTF-8" + script, dir);
    Result spanish = runApp("--headless --lang es_MX.UTF-8" + script, dir);
    EXPECT_EQ(english.err, "");
    EXPECT_EQ(unknown.err, "turkey-dinner: the game has no words in \"tlh_QO.UTF-8\"; it speaks English\n");
    EXPECT_EQ(spanish.err, "");
    EXPECT_EQ(unknown.status, 0);
    EXPECT_EQ(unknown.out, english.out);
    // Standard output does not depend on the language: a known one changes nothing in it, and an
    // unknown one differs from English by its line on standard error alone.
    EXPECT_EQ(spanish.out, english.out);
    fs::remove_all(dir);
}

}  // namespace
