// Whole-process sprite benchmark: the same work and the same table as the peer's page.
//   td_spritemark [--window] [--counts 1000,5000,...] [--frames 300] [--warm 60] [--cap 15]
//                 [--budget 16.7] [--scale 1]
// Software (default): runtime tick + draw list + the software renderer into memory.
// --window: the desktop's way, an SDL window and whichever renderer the app would pick, each
// frame presented (under Xvfb here).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SpriteScene.hpp"
#include "backends/common/Layout.hpp"
#include "backends/sdl/GpuCheck.hpp"
#include "backends/sdl/StageRenderer.hpp"
#include "backends/software/SoftwareRenderer.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Settings from the command line; the initial values here hold for every flag that is not given.
// The cap is in seconds but the budget in milliseconds, and scale reaches only the software
// renderer, not the window.
struct Options {
    bool window = false;
    std::vector<int> counts{1000, 5000, 10000, 20000, 50000, 100000};
    int frames = 300, warm = 60;
    double capSeconds = 15, budgetMs = 16.7, scale = 1;
};

// Timings in milliseconds for one sprite count. The frames field is the number really measured,
// which a slow count can leave below the number asked for.
struct Result {
    int n = 0, frames = 0;
    double median = 0, p10 = 0, p90 = 0;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Times frames as the peer does: warm-up and measurement capped in time for slow counts,
// never fewer than 20 measured frames.
Result measure(bench::SpriteScene& scene, const std::function<void()>& frame, int n, const Options& o) {
    // Sprites are added or removed before any clock starts, so building the scene is never part of
    // a timing.
    scene.setCount(n);
    const double capMs = o.capSeconds * 1000;
    Clock::time_point w0 = Clock::now();
    for (int i = 0; i < o.warm; ++i) {
        frame();
        // Warm-up may take a fifth of the cap, 3 s of the default 15. The index test lets at least
        // five frames run first, however slow, unless fewer were asked for.
        if (ms(Clock::now() - w0) > capMs / 5 && i >= 4) break;
    }
    std::vector<double> times;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < o.frames; ++i) {
        Clock::time_point t0 = Clock::now();
        frame();
        times.push_back(ms(Clock::now() - t0));
        // Both conditions must hold: at 1 s a frame with a 15 s cap, the loop passes the cap but
        // goes on to 20 frames.
        if (ms(Clock::now() - start) > capMs && times.size() >= 20) break;
    }
    std::sort(times.begin(), times.end());
    // Reads a quantile by truncated index from the sorted times: of 300 frames, 0.1 gives index 30
    // and 0.9 gives 270. It needs q below 1 and at least one time, which the minimum of 20 frames
    // ensures.
    auto at = [&](double q) { return times[std::size_t(double(times.size()) * q)]; };
    return {n, int(times.size()), times[times.size() / 2], at(0.1), at(0.9)};
}

std::string fixed(double v, int digits = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// Fills the options in place and returns false for an unknown flag, a flag without its value, an
// empty count list or a scale that is not positive.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Taking a value advances the loop's own index, so the value is not read again as a flag.
        // That is why the valueless --window is handled before this is called.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--window") {
            o.window = true;
            continue;
        }
        const char* v = value();
        if (!v) return false;
        if (a == "--counts") {
            o.counts.clear();
            std::stringstream in(v);
            for (std::string part; std::getline(in, part, ',');) o.counts.push_back(std::atoi(part.c_str()));
        } else if (a == "--frames") {
            // Raised to 20 at least, so that measure can keep its minimum.
            o.frames = std::max(20, std::atoi(v));
        } else if (a == "--warm") {
            o.warm = std::max(0, std::atoi(v));
        } else if (a == "--cap") {
            o.capSeconds = std::atof(v);
        } else if (a == "--budget") {
            o.budgetMs = std::atof(v);
        } else if (a == "--scale") {
            o.scale = std::atof(v);
        } else {
            return false;
        }
    }
    return !o.counts.empty() && o.scale > 0;
}

// The desktop's drawing: a window of the stage's size, the renderer the app would choose.
class Window {
public:
    // Each step needs the one before it and returns false on failure, leaving the destructor to
    // release whatever was already created.
    bool open() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window_ = SDL_CreateWindow("sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, backend::kStageWidth,
                                   backend::kStageHeight, SDL_WINDOW_SHOWN);
        if (!window_) return fail("SDL_CreateWindow");
        const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        // A driver named through SDL's hint wins over the GPU check; software is picked only when
        // no driver is named and the display has no GPU.
        bool software = !(chosen && *chosen) && !sdl::displayHasGpu(window_);
        if (software) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        } else {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        }
        if (!renderer_) return fail("SDL_CreateRenderer");
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_, &info);
        name_ = info.name;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        layout_ = backend::computeLayout(w, h);
        // The whole output is stage here: no banner strip in this window.
        layout_.stage = {0, 0, w, h};
        stage_ = std::make_unique<sdl::StageRenderer>(renderer_, std::cerr);
        return true;
    }
    void draw(const rt::DrawList& list) {
        SDL_Event e;
        // Events are drained and dropped, so the queue does not grow during a long run.
        while (SDL_PollEvent(&e)) {
        }
        // The same background as the 0x1099bbff given to the software renderer, so both modes
        // clear to one colour.
        SDL_SetRenderDrawColor(renderer_, 0x10, 0x99, 0xbb, 255);
        SDL_RenderClear(renderer_);
        stage_->draw(list, layout_);
        SDL_RenderPresent(renderer_);
    }
    const std::string& name() const { return name_; }
    ~Window() {
        // The stage renderer goes first because it draws through renderer_, which in turn must go
        // before its window. Left to member destruction, it would outlive both.
        stage_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

private:
    bool fail(const char* what) {
        std::cerr << "td_spritemark: " << what << ": " << SDL_GetError() << "\n";
        return false;
    }
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::StageRenderer> stage_;
    backend::Layout layout_;
    std::string name_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: td_spritemark [--window] [--counts N,N,...] [--frames N] [--warm N] [--cap S] "
                     "[--budget MS] [--scale S]\n";
        return 2;
    }
    bench::SpriteScene scene;
    rt::Raster out;
    std::unique_ptr<Window> window;
    std::function<void()> frame;
    std::string what;
    if (o.window) {
        window = std::make_unique<Window>();
        if (!window->open()) return 1;
        what = "window " + window->name();
        // The scene's step runs inside the timed call, so a frame's time covers tick, draw list
        // and drawing together.
        frame = [&] { window->draw(scene.step()); };
    } else {
        what = "software " + fixed(o.scale, 1) + "x";
        frame = [&] { software::renderFrame(scene.step(), o.scale, out, 0x1099bbff); };
    }

    std::vector<std::vector<std::string>> rows;
    // Ordered by count, one entry each; a count given twice keeps its last result here but both
    // rows in the table.
    std::map<int, Result> results;
    for (int n : o.counts) {
        Result r = measure(scene, frame, n, o);
        results[n] = r;
        // Progress goes to stderr, leaving only the table on stdout.
        std::cerr << "# " << what << " N=" << n << ": median " << fixed(r.median) << " ms\n";
        rows.push_back({"sprites " + what, "N=" + std::to_string(n), fixed(r.median), "ms/frame",
                        "p10 " + fixed(r.p10) + " p90 " + fixed(r.p90) + ", " + std::to_string(r.frames) + " frames"});
    }
    // The largest N whose median stays within the budget: bracket from the table, then bisect.
    int lo = 0, hi = 0;
    // Afterwards lo is the largest count within budget, or 0, and hi the smallest over it, with 0
    // meaning none.
    for (auto& [n, r] : results) {
        if (r.median <= o.budgetMs)
            lo = std::max(lo, n);
        else if (!hi || n < hi)
            hi = n;
    }
    // Noisy timings can put a failing count below a passing one, say 5000 over and 10000 within.
    // The failure is then dropped and the search runs from 10000 up to an unmeasured 20000.
    if (hi && hi < lo) hi = 0;
    if (!hi) hi = lo * 2;
    // Stops once the gap is at most 100 sprites or 2% of lo, such as 400 at 20000. As the gap
    // exceeds 100 inside the loop, rounding mid to a multiple of 50 keeps it strictly between the
    // ends, so each pass narrows the bracket: 1000 and 1150 give 1100.
    while (hi - lo > std::max(100, lo / 50)) {
        int mid = int(std::lround((lo + hi) / 2.0 / 50) * 50);
        Result r = measure(scene, frame, mid, o);
        std::cerr << "# " << what << " bisect N=" << mid << ": median " << fixed(r.median) << " ms\n";
        (r.median <= o.budgetMs ? lo : hi) = mid;
    }
    rows.push_back({"sprites " + what, "max N at <=" + fixed(o.budgetMs, 1) + " ms", std::to_string(lo), "sprites",
                    "bracket [" + std::to_string(lo) + ", " + std::to_string(hi) + "]"});

    std::vector<std::string> head{"benchmark", "case", "median", "unit", "spread"};
    std::vector<std::size_t> widths(head.size());
    for (std::size_t i = 0; i < head.size(); ++i) {
        widths[i] = head[i].size();
        // Every row must have as many cells as the header, since its cells are indexed by the
        // header's columns.
        for (auto& r : rows) widths[i] = std::max(widths[i], r[i].size());
    }
    auto line = [&](const std::vector<std::string>& r) {
        std::string s;
        // The padding is an unsigned subtraction, so it relies on widths already covering every
        // cell printed.
        for (std::size_t i = 0; i < r.size(); ++i) s += r[i] + std::string(widths[i] - r[i].size() + 2, ' ');
        while (!s.empty() && s.back() == ' ') s.pop_back();
        std::cout << s << "\n";
    };
    line(head);
    std::vector<std::string> rule;
    for (std::size_t w : widths) rule.push_back(std::string(w, '-'));
    line(rule);
    for (auto& r : rows) line(r);
    return 0;
}
