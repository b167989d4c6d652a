#include "backends/sdl/Desktop.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "Settings.hpp"
#include "backends/common/AppLoop.hpp"
#include "backends/common/ChangedAreas.hpp"
#include "backends/common/FailurePainter.hpp"
#include "backends/common/Language.hpp"
#include "backends/common/Layout.hpp"
#include "backends/common/Printable.hpp"
#include "backends/common/SideBars.hpp"
#include "backends/sdl/AppClock.hpp"
#include "backends/sdl/AudioOut.hpp"
#include "backends/sdl/EventWait.hpp"
#include "backends/sdl/GpuCheck.hpp"
#include "backends/sdl/Keys.hpp"
#include "backends/sdl/OpenUrl.hpp"
#include "backends/sdl/RendererCanvas.hpp"
#include "backends/sdl/SharedWindowPixels.hpp"
#include "backends/sdl/StageRenderer.hpp"
#include "backends/sdl/SurfaceStage.hpp"
#include "backends/sdl/TextPainter.hpp"
#include "backends/sdl/WindowIcon.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/events/Events.hpp"

namespace sdl {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr SDL_Color kStage{0, 0, 0, 255};     // under the game's pictures, as headless frames

struct SdlVideo {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    ~SdlVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
    }
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// The window as the app loop's device.
class Desktop : public backend::Device {
public:
    Desktop(const DesktopOptions& options, const std::string& packageDir, void (*registerAll)(rt::SymbolTable&),
            const std::string& shellPackage, const Probe& probe)
        : options_(options),
          packageDir_(packageDir),
          registerAll_(registerAll),
          shellPackage_(shellPackage),
          probe_(probe),
          words_(options.lang),
          folder_(packageDir),
          packages_(folder_, options.lang, std::string(settings::kGameModule) + settings::kModuleExtension,
                    backend::LanguagePackages::Kind::Overlay) {}

    int run();

    rt::Time now() override { return clock_.at(SteadyClock::now()); }
    void skip(rt::Time by) override { clock_.skip(by); }
    void present(const backend::Picture& picture) override;
    void playSound(rt::Mixer& mixer, std::int64_t clockSample) override {
        if (audio_.isOpen()) audio_.pump(mixer, clockSample);
    }
    bool open(const std::string& address, std::string& error) override { return openWithSystem(address, error); }
    void quit() override { done_ = true; }
    // The message comes in place of the stage with the next picture.
    void failed() override {}

private:
    bool openFiles();
    // Whether the record and the trace still take what is written to them; the first write
    // that failed is reported, and the run ends.
    bool filesWritable();
    bool openWindow();
    bool makeRenderer();
    void writeLine(const std::string& line);

    void handle(const SDL_Event& e);
    void handleWindow(const SDL_WindowEvent& e);
    void keyPressed(const SDL_KeyboardEvent& e);
    // The loop has to present everything again.
    void invalidate();
    void relayout();
    // Lays the stage out again when the output's size changed without a resize event, as
    // when fullscreen ends with no window manager to report it.
    void followOutputSize();
    void toggleFullscreen();
    void syncSystemPointer();
    // The size in pixels the stage and the bars are laid out for.
    void outputSize(int& w, int& h) const;
    // Where the painting without a GPU lands: the shared pixels, or SDL's window surface.
    SDL_Surface* paintedSurface();
    void paint(const backend::PixelRect& area, const backend::Picture& picture);
    void paintStage(const backend::PixelRect& area, const rt::DrawList& stage);
    int msUntilNextWork();

    const DesktopOptions& options_;
    std::string packageDir_;
    void (*registerAll_)(rt::SymbolTable&);
    std::string shellPackage_;
    Probe probe_;
    backend::Words words_;
    rt::FolderPackageSource folder_;
    backend::LanguagePackages packages_;

    std::unique_ptr<SdlVideo> video_;  // first in, last out: SDL outlives everything below
    std::ofstream recordFile_, traceFile_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SharedWindowPixels> shared_;  // without a GPU, where the X server can read them
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::optional<EventWait> eventWait_;
    std::unique_ptr<backend::AppLoop> loop_;
    std::unique_ptr<StageRenderer> stageRenderer_;  // with a GPU
    std::unique_ptr<SurfaceStage> surfaceStage_;    // without one
    std::unique_ptr<TextPainter> text_;
    std::unique_ptr<RendererCanvas> adCanvas_;
    AudioOut audio_;

    backend::Layout layout_;
    double pixelsPerWindowUnit_ = 1;  // output pixels per window unit, for the pointer
    // Without a GPU: the window's pixels in memory (shared with the X server, or SDL's window
    // surface), which keep what was painted, so only the changed parts are painted and sent
    // to the display. The stage is painted into them directly; the bars, ads and check
    // through SDL's software renderer on the same surface.
    bool surfaceMode_ = false;
    bool done_ = false, presentedOnce_ = false;
    bool cannotDraw_ = false;  // the window's pixels were lost on a resize: the run ends as a failure
    bool writeFailed_ = false;        // the record or the trace could not be written: the run ends as a failure
    std::size_t startLibraries_ = 0;  // libraries held at start-up, until a loaded one is shown
    bool probeHolding_ = false;
    std::optional<bool> cursorShown_;
    int windowedW_ = 0, windowedH_ = 0;  // the window's size before fullscreen
    AppClock clock_{[this](bool paused) { audio_.setPaused(paused); }};
};

bool Desktop::openFiles() {
    if (options_.record) {
        recordFile_.open(*options_.record, std::ios::trunc);
        if (!recordFile_) {
            std::cerr << "turkey-dinner: cannot write the record file " << *options_.record << "\n";
            return false;
        }
        // A session with the grown-up check on replays with it on.
        std::string args = "--seed " + std::to_string(options_.seed) +
                           (options_.grownUpCheck.value_or(settings::kGrownUpCheck) ? " --grown-up-check on" : "") +
                           (options_.calmMotion ? " --calm-motion" : "");
        recordFile_ << "# args: " << args << "\n"
                    << "# a desktop session of " << settings::kGameName << " " << settings::kVersion
                    << "; replay it with: turkey-dinner --headless " << args << " --script FILE\n";
        recordFile_.flush();
    }
    if (options_.trace) {
        traceFile_.open(*options_.trace, std::ios::trunc);
        if (!traceFile_) {
            std::cerr << "turkey-dinner: cannot write the trace file " << *options_.trace << "\n";
            return false;
        }
    }
    return filesWritable();
}

bool Desktop::filesWritable() {
    if (writeFailed_) return false;
    struct Written {
        const char* what;
        const std::optional<std::string>& name;
        const std::ofstream& file;
    };
    for (const Written& w :
         {Written{"record", options_.record, recordFile_}, Written{"trace", options_.trace, traceFile_}}) {
        if (!w.name || w.file) continue;
        std::cerr << "turkey-dinner: writing the " << w.what << " file " << backend::printable(*w.name)
                  << " failed (is the disk full?); the app ends, as what it writes would be lost\n";
        writeFailed_ = done_ = true;
        return false;
    }
    return true;
}

bool Desktop::openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A child's first tap on a window that is not focused yet must still reach the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    window_.reset(SDL_CreateWindow(words_("app.name").c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   backend::kStageWidth, backend::kStageHeight + backend::kBannerUnits,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN));
    if (!window_) {
        std::cerr << "turkey-dinner: cannot open a window: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), backend::kStageWidth / 4, (backend::kStageHeight + backend::kBannerUnits) / 4);
    setWindowIcon(window_.get());
    // A renderer named by the user (SDL_RENDER_DRIVER) is taken as it is.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    surfaceMode_ = !(chosen && *chosen) && !displayHasGpu(window_.get());
    if (surfaceMode_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!makeRenderer() && !surfaceMode_) {
        surfaceMode_ = true;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        makeRenderer();
    }
    if (!renderer_) {
        std::cerr << "turkey-dinner: cannot draw in the window: " << SDL_GetError() << "\n";
        return false;
    }
    relayout();
    eventWait_.emplace(window_.get());
    return true;
}

bool Desktop::makeRenderer() {
    // Textures belong to their renderer: the painters go first.
    adCanvas_.reset();
    text_.reset();
    stageRenderer_.reset();
    surfaceStage_.reset();
    renderer_.reset();
    shared_.reset();
    if (surfaceMode_) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
        shared_ = SharedWindowPixels::open(window_.get(), w, h);
        if (shared_) renderer_.reset(SDL_CreateSoftwareRenderer(&shared_->surface()));
        if (!renderer_) shared_.reset();
    }
    if (surfaceMode_ && !shared_) {
        // SDL's software renderer on the window follows the window's surface through resizes.
        for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n && !renderer_; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "software")
                renderer_.reset(SDL_CreateRenderer(window_.get(), i, SDL_RENDERER_SOFTWARE));
        }
    } else if (!surfaceMode_) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    }
    if (!renderer_) return false;
    if (surfaceMode_)
        surfaceStage_ = std::make_unique<SurfaceStage>(std::cerr);
    else
        stageRenderer_ = std::make_unique<StageRenderer>(renderer_.get(), std::cerr);
    text_ = std::make_unique<TextPainter>(renderer_.get(), words_.language().font, words_.language().code);
    adCanvas_ = std::make_unique<RendererCanvas>(renderer_.get(), *text_);
    invalidate();
    return true;
}

void Desktop::writeLine(const std::string& line) {
    if (options_.timestamps && loop_)
        std::cout << '[' << rt::formatNumber(std::floor(rt::toMs(loop_->runtime().clock().now()))) << "] ";
    std::cout << line << '\n';
    std::cout.flush();
}

void Desktop::invalidate() {
    if (loop_) loop_->invalidate();
}

int Desktop::msUntilNextWork() {
    // The close button's ring and the answer held on the grown-up check animate: draw them
    // at the frame rate.
    if (loop_->animating() || probeHolding_) return 1000 / rt::kFrameRate;
    if (!loop_->running()) return 1000;  // nothing runs: only the window's own events matter
    rt::Time wait = loop_->untilNextFrame();
    if (wait <= 0) return 0;
    return int((wait + rt::kUnitsPerMs - 1) / rt::kUnitsPerMs);
}

void Desktop::outputSize(int& w, int& h) const {
    // The shared pixels keep the size they were made for; the window's is the one to follow.
    if (shared_)
        SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
}

SDL_Surface* Desktop::paintedSurface() {
    return shared_ ? &shared_->surface() : SDL_GetWindowSurface(window_.get());
}

void Desktop::relayout() {
    int w = 0, h = 0, ww = 0, wh = 0;
    outputSize(w, h);
    // The shared pixels are made again for the new size, with the renderer that paints them.
    // Should neither they nor SDL's window surface be had now, nothing can be drawn: the app
    // ends as it does when its window is closed, says why, and exits with a failure.
    if (shared_ && (shared_->surface().w != w || shared_->surface().h != h) && !makeRenderer()) {
        std::cerr << "turkey-dinner: cannot draw in the window any more: " << SDL_GetError() << "\n";
        done_ = cannotDraw_ = true;
        return;
    }
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    backend::Layout next = backend::computeLayout(w, h);
    // Each density has its own textures: drop the ones that will not be drawn any more.
    if (next.density != layout_.density && stageRenderer_) stageRenderer_->forget();
    if (surfaceStage_) surfaceStage_->forget();
    layout_ = next;
    pixelsPerWindowUnit_ = ww > 0 ? double(layout_.outputWidth) / ww : 1;
    if (loop_) loop_->setLayout(layout_);
}

void Desktop::followOutputSize() {
    int w = 0, h = 0;
    outputSize(w, h);
    if (w != layout_.outputWidth || h != layout_.outputHeight) relayout();
}

void Desktop::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) SDL_GetWindowSize(window_.get(), &windowedW_, &windowedH_);
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full && windowedW_ > 0) {
        // Without a window manager SDL takes the screen's size for the window's and no
        // resize event says otherwise: the picture would stay laid out for the screen and
        // cropped. The size from before is set again, twice: the first call tells SDL the
        // size, the second (the same size) renews the window's surface and reports it.
        SDL_SetWindowSize(window_.get(), windowedW_, windowedH_);
        SDL_SetWindowSize(window_.get(), windowedW_, windowedH_);
    }
    relayout();
}

void Desktop::keyPressed(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;
    SDL_Keycode key = e.keysym.sym;
    if (isFullscreenToggle(key, e.keysym.mod)) return toggleFullscreen();
    std::optional<unsigned> code = deviceKeyFor(key);
    if (!code) return;
    // With no app to hear it, the Menu key still ends the app, as the app itself would.
    if (!loop_->running() && *code == rt::keys::MENU) {
        done_ = true;
        return;
    }
    loop_->key(*code);
}

void Desktop::handleWindow(const SDL_WindowEvent& e) {
    // The game stands still while nobody can see it, and its sound waits with it.
    if (clock_.windowEvent(e.event, SteadyClock::now()) && !clock_.minimised()) invalidate();
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            relayout();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            invalidate();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            loop_->pointerLeave();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            done_ = true;
            break;
        default:
            break;
    }
}

void Desktop::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            done_ = true;  // the window was closed: the app ends, as the device would end it
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        case SDL_MOUSEMOTION:
            loop_->pointerMove(e.motion.x * pixelsPerWindowUnit_, e.motion.y * pixelsPerWindowUnit_);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                loop_->pointerDown(e.button.x * pixelsPerWindowUnit_, e.button.y * pixelsPerWindowUnit_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                loop_->pointerUp(e.button.x * pixelsPerWindowUnit_, e.button.y * pixelsPerWindowUnit_);
            break;
        case SDL_KEYDOWN:
            keyPressed(e.key);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (stageRenderer_) stageRenderer_->forget();
            text_->forget();
            adCanvas_->forget();
            invalidate();
            break;
        default:
            break;
    }
}

void Desktop::syncSystemPointer() {
    // Over an advertisement the game's own cursor is hidden under it: show the system's.
    bool want = loop_->systemPointerShown();
    if (cursorShown_ == want) return;
    cursorShown_ = want;
    SDL_ShowCursor(want ? SDL_ENABLE : SDL_DISABLE);
}

void Desktop::paint(const backend::PixelRect& area, const backend::Picture& picture) {
    SDL_Renderer* r = renderer_.get();
    SDL_Rect clip{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(r, &clip);
    // Around the stage the overlays paint the dressed bars; under an interstitial, nothing.
    if (picture.covered) {
        const backend::Colour& c = backend::kBarColour;
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r, &clip);
    }
    if (picture.failed && !picture.covered) backend::drawPackageFailure(*adCanvas_, layout_, words_);
    else if (!picture.covered) paintStage(area, picture.stage);
    picture.overlays.paint(*adCanvas_, &area);
    SDL_RenderSetClipRect(r, nullptr);
}

void Desktop::paintStage(const backend::PixelRect& area, const rt::DrawList& stage) {
    SDL_Renderer* r = renderer_.get();
    if (surfaceStage_) {
        // What the renderer was asked to paint so far lands first: the stage goes over it,
        // and what is asked for next goes over the stage.
        SDL_RenderFlush(r);
        if (SDL_Surface* surface = paintedSurface()) surfaceStage_->paint(stage, layout_, area, *surface);
        return;
    }
    SDL_SetRenderDrawColor(r, kStage.r, kStage.g, kStage.b, kStage.a);
    SDL_Rect rect{layout_.stage.x, layout_.stage.y, layout_.stage.w, layout_.stage.h};
    SDL_RenderFillRect(r, &rect);
    stageRenderer_->draw(stage, layout_, &area);
}

void Desktop::present(const backend::Picture& picture) {
    const backend::PixelRect whole{0, 0, layout_.outputWidth, layout_.outputHeight};
    // Without a GPU the window's pixels keep the last frame: only what a new one changes is
    // painted and sent to the display.
    if (surfaceMode_ && !picture.overlaysChanged && picture.before) {
        std::vector<SDL_Rect> rects;
        for (const backend::PixelRect& a : backend::changedAreas(*picture.before, picture.stage, layout_)) {
            paint(a, picture);
            rects.push_back({a.x, a.y, a.w, a.h});
        }
        if (rects.empty()) return;
        SDL_RenderFlush(renderer_.get());
        if (shared_) shared_->show(rects.data(), int(rects.size()));
        else SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), int(rects.size()));
    } else {
        paint(whole, picture);
        if (shared_) {
            SDL_RenderFlush(renderer_.get());
            const SDL_Rect all{whole.x, whole.y, whole.w, whole.h};
            shared_->show(&all, 1);
        } else {
            SDL_RenderPresent(renderer_.get());
        }
    }
    if (!presentedOnce_) {
        presentedOnce_ = true;
        if (probe_.onFirstFrame) probe_.onFirstFrame();
    }
    if (startLibraries_ && loop_->runtime().symbols().libraryCount() > startLibraries_) {
        startLibraries_ = 0;
        if (probe_.onLoadedModuleFrame) probe_.onLoadedModuleFrame();
    }
}

int Desktop::run() {
    if (!openFiles()) return 2;
    // The window's class names the app as its desktop file does, so that docks and task
    // bars match the two (a class given by the user stays).
    setenv("SDL_VIDEO_X11_WMCLASS", settings::kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings::kAppId, 0);
    video_ = std::make_unique<SdlVideo>();
    if (!video_->ok) {
        std::cerr << "turkey-dinner: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    if (!openWindow()) return 1;

    loop_ = std::make_unique<backend::AppLoop>(
        *this,
        backend::AppLoop::Config{[this](const std::string& line) { writeLine(line); },
                                 options_.trace ? backend::linesTo(traceFile_) : nullptr, backend::linesTo(std::cerr),
                                 options_.grownUpCheck.value_or(settings::kGrownUpCheck), options_.seed,
                                 rt::Runtime::Config{packageDir_, options_.seed, &packages_},
                                 options_.record ? backend::linesTo(recordFile_) : nullptr, "turkey-dinner: ", words_});
    loop_->setLayout(layout_);
    loop_->runtime().setCalmMotion(options_.calmMotion);
    std::string audioError;
    if (audio_.open(audioError)) loop_->runtime().mixer().setPullMode(true);
    else loop_->runtime().trace("no sound device (" + audioError + "): the game plays silent");
    // A package that fails, now or when the game module comes, is shown in the window, and
    // the run ends as a failure when the window is closed.
    if (std::optional<std::string> why = loop_->start({registerAll_, shellPackage_}))
        std::cerr << "turkey-dinner: cannot start the app: " << backend::printable(*why) << "\n";
    startLibraries_ = loop_->runtime().symbols().libraryCount();
    clock_.start(SteadyClock::now());

    while (!done_ && !loop_->quitRequested()) {
        SDL_Event e;
        if (eventWait_->due())
            while (!done_ && SDL_PollEvent(&e)) handle(e);
        followOutputSize();
        if (done_ || loop_->quitRequested()) break;
        if (clock_.minimised()) {
            if (SDL_WaitEvent(&e)) handle(e);
            continue;
        }
        if (probe_.interstitialAtFrame > 0 && !probeHolding_ && loop_->frames() >= probe_.interstitialAtFrame) {
            probeHolding_ = true;
            loop_->holdStill();
            loop_->platform().localAds().loadInterstitial("probe", true);
        }
        loop_->turn();
        if (done_ || loop_->quitRequested() || !filesWritable()) break;
        syncSystemPointer();
        if (probe_.exitAfterFrames > 0 && loop_->frames() >= probe_.exitAfterFrames && presentedOnce_) break;

        eventWait_->wait(msUntilNextWork());
    }
    loop_->finish();
    if (recordFile_.is_open()) recordFile_.close();
    filesWritable();
    std::cout.flush();
    // The window goes at once; the sound device, whose thread SDL waits for, goes next, before
    // the rest is taken down.
    SDL_HideWindow(window_.get());
    audio_.close();
    if (cannotDraw_) return 1;
    if (writeFailed_) return 2;
    return loop_->platform().packageFailure() ? backend::kExitPackageFailed : 0;
}

}  // namespace

int runDesktop(const DesktopOptions& options, const std::string& packageDir, void (*registerAll)(rt::SymbolTable&),
               const std::string& shellPackage) {
    return runDesktop(options, packageDir, registerAll, shellPackage, Probe{});
}

int runDesktop(const DesktopOptions& options, const std::string& packageDir, void (*registerAll)(rt::SymbolTable&),
               const std::string& shellPackage, const Probe& probe) {
    Desktop desktop(options, packageDir, registerAll, shellPackage, probe);
    return desktop.run();
}

}  // namespace sdl
