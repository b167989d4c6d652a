// The window's pixels shared with a private X server: what is shown is what the window holds
// when the server is asked, and servers that cannot share memory get nothing (SDL's window
// surface serves there).

// gtest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "backends/sdl/SharedWindowPixels.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "XSession.hpp"

namespace sdltest {
namespace {

// SDL's video on a server of its own, for one test.
class OnServer {
public:
    // `host`: reached through TCP on this address, not through the local socket.
    OnServer(int depth, const std::vector<std::string>& extra, const std::string& host) {
        std::string why;
        server_ = XServer::start(320, 240, why, depth, extra);
        if (!server_) {
            why_ = "no X server could be started: " + why;
            return;
        }
        setenv("DISPLAY", (host + server_->display()).c_str(), 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = std::string("no SDL video: ") + SDL_GetError();
            return;
        }
        videoUp_ = true;
        window_ = SDL_CreateWindow("pixels", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
        if (!window_) why_ = std::string("no window: ") + SDL_GetError();
    }
    ~OnServer() {
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const std::string& why() const { return why_; }
    SDL_Window* window() const { return window_; }

    // The window's pixels as the server holds them, after every request sent before.
    XImage* read(int w, int h) const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
        return XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes,
                         ZPixmap);
    }

private:
    std::optional<XServer> server_;
    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    std::string why_;
};

struct Server {
    const char* name;
    int depth;
    std::vector<std::string> extra;
    const char* host;
    bool shares;  // whether the pixels can be had there
};

void PrintTo(const Server& s, std::ostream* os) { *os << s.name; }

class SharedWindowPixelsOn : public testing::TestWithParam<Server> {};

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Paints the pixels of `s` that lie in `area`.
void fill(SDL_Surface& s, const SDL_Rect& area, Uint32 (*colour)(const SDL_PixelFormat&, int, int)) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (inside(area, x, y))
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch)[x] = colour(*s.format, x, y);
}

Uint32 grey(const SDL_PixelFormat& f, int, int) { return SDL_MapRGB(&f, 90, 90, 90); }
Uint32 pattern(const SDL_PixelFormat& f, int x, int y) { return SDL_MapRGB(&f, Uint8(x * 4), Uint8(y * 5), 200); }

// Parts sent land where they are in the window, clipped to the pixels; the rest of the window
// keeps what was sent before. And the pixels can be let go and made again at another size,
// as the desktop does when the window is resized.
TEST_P(SharedWindowPixelsOn, ShowsThePartsSentAndNothingElse) {
    const Server& server = GetParam();
    OnServer x(server.depth, server.extra, server.host);
    if (!x.why().empty()) GTEST_SKIP() << x.why();
    for (auto [w, h] : {std::pair{40, 30}, std::pair{64, 48}}) {
        std::unique_ptr<sdl::SharedWindowPixels> pixels = sdl::SharedWindowPixels::open(x.window(), w, h);
        ASSERT_EQ(pixels != nullptr, server.shares);
        if (!pixels) return;
        SDL_Surface& s = pixels->surface();
        ASSERT_EQ(s.w, w);
        ASSERT_EQ(s.h, h);
        ASSERT_EQ(s.format->BytesPerPixel, 4);
        const SDL_Rect all{0, 0, w, h};
        fill(s, all, grey);
        pixels->show(&all, 1);
        // The next frame, as the desktop paints one: only inside the parts it then sends
        // (one inside, one past the bottom-right corner, one wholly outside), while the
        // server may not have read the last one yet.
        const SDL_Rect parts[] = {{2, 3, 10, 6}, {w - 8, h - 5, 100, 100}, {w + 5, 0, 10, 10}};
        for (const SDL_Rect& part : parts) fill(s, part, pattern);
        pixels->show(parts, 3);

        XImage* image = x.read(w, h);
        ASSERT_NE(image, nullptr);
        int wrong = 0;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                bool sent = false;
                for (const SDL_Rect& r : parts) sent = sent || inside(r, px, py);
                const Uint32 want = sent ? pattern(*s.format, px, py) : grey(*s.format, px, py);
                wrong += (XGetPixel(image, px, py) & 0xffffff) != (want & 0xffffff);
            }
        XDestroyImage(image);
        EXPECT_EQ(wrong, 0) << w << "x" << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SharedWindowPixelsOn,
                         testing::Values(Server{"depth24", 24, {}, "", true},
                                         // as a display without the extension, a remote one say
                                         Server{"no_shared_memory", 24, {"-extension", "MIT-SHM"}, "", false},
                                         // the same server reached as a remote one is, over TCP
                                         // (where it would refuse to attach the memory too)
                                         Server{"over_tcp", 24, {"-listen", "tcp"}, "127.0.0.1", false},
                                         // two bytes a pixel: left to SDL's surface and its conversions
                                         Server{"depth16", 16, {}, "", false}),
                         [](const testing::TestParamInfo<Server>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sdltest
