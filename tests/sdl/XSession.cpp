/*
 * Runs programs for the window tests and brings back what they print or show. A Child owns one
 * process id and ends that process when destroyed; an XServer holds such a Child for its Xvfb,
 * together with the display name learnt from it through a pipe. That name is what runOn and
 * screenshot need, and a screenshot passes through a scratch file that readXwd turns into RGB
 * bytes. Waits for a child or for text in a file poll a steady clock up to a deadline.
 */
#include "XSession.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "backends/headless/Png.hpp"

extern char** environ;

namespace sdltest {

namespace {
using Clock = std::chrono::steady_clock;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The first byte is widened before the shift because a value of 128 or more moved up 24 bits would
// not fit an int.
std::uint32_t be32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

int shiftOf(std::uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}
}  // namespace

std::optional<Child> Child::start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                  const std::string& outFile, const std::string& errFile, std::string& error) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        // An inherited variable that env also sets is left out, so the child finds one value for
        // the name, the new one.
        if (!env.count(key)) envText.push_back(entry);
    }
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    // The pointers reach into the strings, so envText must be complete by now: growing it would
    // move them.
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (std::string& a : argCopy) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return std::nullopt;
    }
    return Child(pid);
}

// The process held so far is ended before the other is taken over. The source is left with -1, so
// its destructor does not end the process that has moved.
Child& Child::operator=(Child&& o) noexcept {
    if (this != &o) {
        stop();
        pid_ = o.pid_;
        o.pid_ = -1;
    }
    return *this;
}

// Polls without blocking, and looks at least once even for 0 seconds. The status can be had once:
// collecting it clears pid_, and later calls return nothing. Exit status 3 gives 3, an end by
// SIGKILL gives -9.
std::optional<int> Child::waitFor(double seconds) {
    if (pid_ <= 0) return std::nullopt;
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    do {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return -WTERMSIG(status);
        }
        sleepMs(1);  // fine enough to time an exit
    } while (Clock::now() < until);
    return std::nullopt;
}

// An end noticed here is collected by waitFor and its status dropped, so ask waitFor first if the
// status matters.
bool Child::running() { return pid_ > 0 && !waitFor(0); }

void Child::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // The test is whether there is a result, so an exit status of 0 counts as ended. After 3
    // seconds without one comes SIGKILL, which a process cannot ignore.
    if (!waitFor(3)) {
        kill(pid_, SIGKILL);
        waitFor(3);
    }
    pid_ = -1;
}

// The name goes into the shell command unquoted, so it must be a plain program name.
bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::optional<XServer> XServer::start(int width, int height, std::string& why, int depth,
                                      const std::vector<std::string>& extra) {
    if (!haveProgram("Xvfb")) {
        why = "Xvfb is not installed";
        return std::nullopt;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    // Xvfb writes the display number it took to the descriptor given with -displayfd.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    // Extra options come last so that they can overrule those above, as -listen tcp does -nolisten
    // tcp.
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this process's write end closed, read reports the end of the pipe if the server dies;
    // otherwise the loop would wait its full 15 seconds.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        why = std::string("cannot start Xvfb: ") + std::strerror(rc);
        return std::nullopt;
    }
    // From here the server belongs to child, so the failure return below ends it too.
    Child child(pid);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto until = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < until && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 200) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, std::size_t(n));
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        why = "Xvfb did not start";
        return std::nullopt;
    }
    number.erase(number.find('\n'));
    return XServer(std::move(child), ":" + number);
}

CommandResult runOn(const std::string& display, const std::string& command) {
    CommandResult r;
    std::string full = "DISPLAY=" + display + " " + command;
    FILE* f = popen(full.c_str(), "r");
    if (!f) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.output.append(buf, n);
    int status = pclose(f);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file that cannot be opened gives an empty string, which lets waitForText start before the file
// exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool waitForText(const std::string& path, const std::string& text, double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    do {
        if (readFile(path).find(text) != std::string::npos) return true;
        sleepMs(20);
    } while (Clock::now() < until);
    return false;
}

std::optional<Shot> readXwd(const std::string& path, std::string& error) {
    std::string bytes = readFile(path);
    auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() < 100) {
        error = "no xwd header in " + path;
        return std::nullopt;
    }
    std::uint32_t headerSize = be32(b), version = be32(b + 4), format = be32(b + 8);
    std::uint32_t width = be32(b + 16), height = be32(b + 20), byteOrder = be32(b + 28);
    std::uint32_t bpp = be32(b + 44), stride = be32(b + 48);
    std::uint32_t redMask = be32(b + 56), greenMask = be32(b + 60), blueMask = be32(b + 64);
    std::uint32_t colours = be32(b + 76);
    // Format 2 is ZPixmap, whole pixels one after another. The limit on the size also keeps width
    // times bytes per pixel within 32 bits.
    if (version != 7 || format != 2 || (bpp != 32 && bpp != 24) || width == 0 || height == 0 || width > 16384 ||
        height > 16384) {
        error = "unsupported xwd file " + path;
        return std::nullopt;
    }
    // Colour entries of 12 bytes each lie between header and pixels: a header of 104 bytes and 256
    // entries put the first pixel at 3176.
    std::size_t start = std::size_t(headerSize) + std::size_t(colours) * 12;
    if (bytes.size() < start + std::size_t(stride) * height || stride < width * (bpp / 8)) {
        error = "truncated xwd file " + path;
        return std::nullopt;
    }
    Shot s;
    s.width = int(width);
    s.height = int(height);
    s.rgb.resize(std::size_t(width) * height * 3);
    const int bytesPerPixel = int(bpp / 8);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = b + start + std::size_t(y) * stride + std::size_t(x) * bytesPerPixel;
            std::uint32_t v = 0;
            // Bytes 11 22 33 44 (hex) become 0x44332211 when byteOrder is 0, least significant
            // byte first, and 0x11223344 otherwise.
            for (int i = 0; i < bytesPerPixel; ++i)
                v |= std::uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : bytesPerPixel - 1 - i));
            std::uint8_t* out = &s.rgb[(std::size_t(y) * width + x) * 3];
            out[0] = std::uint8_t((v & redMask) >> shiftOf(redMask));
            out[1] = std::uint8_t((v & greenMask) >> shiftOf(greenMask));
            out[2] = std::uint8_t((v & blueMask) >> shiftOf(blueMask));
        }
    return s;
}

std::optional<Shot> screenshot(const std::string& display, const std::string& scratchFile, std::string& error) {
    // The path stands in single quotes, so it must not contain one.
    CommandResult r = runOn(display, "xwd -root -silent -out '" + scratchFile + "'");
    if (r.status != 0) {
        error = "xwd failed";
        return std::nullopt;
    }
    return readXwd(scratchFile, error);
}

bool writePngShot(const Shot& shot, const std::string& path) {
    rt::Raster r;
    r.width = shot.width;
    r.height = shot.height;
    r.rgba.resize(std::size_t(shot.width) * shot.height * 4);
    // Screenshots have no alpha; each pixel is made opaque.
    for (std::size_t i = 0, n = std::size_t(shot.width) * shot.height; i < n; ++i) {
        std::memcpy(&r.rgba[i * 4], &shot.rgb[i * 3], 3);
        r.rgba[i * 4 + 3] = 255;
    }
    return headless::writePng(r, path, nullptr);
}

}  // namespace sdltest
