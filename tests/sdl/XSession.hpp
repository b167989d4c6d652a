#pragma once
// What the window tests need around the app: child processes, a private X server (Xvfb),
// xdotool and xwd commands, and screenshots read from xwd's files.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdltest {

// A process started by the test; ended by the test if it is still running at the end.
class Child {
public:
    Child() = default;
    // Starts `argv` with `env` added to this process's environment; standard output and
    // error go to the given files ("" for /dev/null).
    static std::optional<Child> start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                      const std::string& outFile, const std::string& errFile, std::string& error);
    Child(Child&& o) noexcept : pid_(o.pid_) { o.pid_ = -1; }
    Child& operator=(Child&& o) noexcept;
    ~Child() { stop(); }

    // The exit status once the process has ended within `seconds`; nothing if it has not
    // (or if it died by a signal: then -signal).
    std::optional<int> waitFor(double seconds);
    bool running();
    void stop();
    pid_t pid() const { return pid_; }

private:
    friend class XServer;
    explicit Child(pid_t pid) : pid_(pid) {}
    pid_t pid_ = -1;
};

// A private Xvfb server on a display number of its own choosing.
class XServer {
public:
    // Nothing when Xvfb is missing or does not start; `why` then says why. `extra` goes on
    // Xvfb's command line (say, "-extension" "MIT-SHM" to leave an extension out).
    static std::optional<XServer> start(int width, int height, std::string& why, int depth = 24,
                                        const std::vector<std::string>& extra = {});
    const std::string& display() const { return display_; }

private:
    XServer(Child child, std::string display) : child_(std::move(child)), display_(std::move(display)) {}
    Child child_;
    std::string display_;
};

struct CommandResult {
    int status = -1;
    std::string output;
};
// Runs a shell command with DISPLAY set; its standard output is returned.
CommandResult runOn(const std::string& display, const std::string& command);
bool haveProgram(const std::string& name);

// An RGB screenshot.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3]; }
};
// Reads a 24- or 32-bit TrueColor xwd file; nothing for anything else.
std::optional<Shot> readXwd(const std::string& path, std::string& error);
// Takes a screenshot of the whole screen.
std::optional<Shot> screenshot(const std::string& display, const std::string& scratchFile, std::string& error);
bool writePngShot(const Shot& shot, const std::string& path);

std::string readFile(const std::string& path);
// Waits until `path` holds `text`, for at most `seconds`.
bool waitForText(const std::string& path, const std::string& text, double seconds);

}  // namespace sdltest
