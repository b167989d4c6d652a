// The executable's command line: a number beyond its option's range, in another base, a
// folder as the script, and the window's options with --headless are each refused with exit
// status 2 and a message, never clamped, wrapped or ignored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind: its exit status, or -1 if it did not exit normally, and
// the text of both output streams.
struct Result {
    int status;
    std::string out, err;
};

// The shell splits args into words, so a case can hold several options in one string. Both streams
// go to files in dir that the next run overwrites, so they are read back before returning. Input
// comes from /dev/null, so the program cannot wait on a terminal.
Result runApp(const std::string& args, const fs::path& dir) {
    std::string command = std::string(TD_BINARY_DIR) + "/turkey-dinner " + args + " >" + (dir / "out").string() +
                          " 2>" + (dir / "err").string() + " </dev/null";
    int raw = std::system(command.c_str());
    auto read = [&](const char* name) {
        std::stringstream s;
        s << std::ifstream(dir / name).rdbuf();
        return s.str();
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read("out"), read("err")};
}

TEST(CommandLine, BadValuesAndMisplacedOptionsAreRefused) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("td-cmdline-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    // An empty script gives the accepted cases nothing to do, so they end with status 0.
    std::ofstream(dir / "empty.script").flush();
    const std::string empty = " --script " + (dir / "empty.script").string();
    struct Case {
        std::string args;
        int status;
        const char* message;  // part of standard error
    };
    // The limits come in pairs, the largest accepted value and one just beyond it. 4294967297 is
    // 2^32 + 1, which would wrap to the valid request number 1 in 32 bits, so it shows that
    // wrapping does not happen. --trace stands both before and after --headless because the order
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
        // An empty message is found in any text, so accepted cases pass here and are held to an
        // empty error stream below.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " gave: " << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "") << c.args;
        }
    }
    // A refused option must not have created its output either.
    EXPECT_FALSE(fs::exists(dir / "r") || fs::exists(dir / "t"));
    fs::remove_all(dir);
}

}  // namespace
