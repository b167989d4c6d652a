#pragma once
// The runtime of one app: the stage, the clock, the frame loop, the pointer, the keys, sound,
// loading, random numbers and the platform services. Everything runs on one thread; the
// backend moves the clock and feeds input, and reads the draw list and the mixed audio.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Random.hpp"
#include "runtime/display/FrameListeners.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/input/Pointer.hpp"
#include "runtime/loading/PackageSource.hpp"
#include "runtime/loading/SymbolTable.hpp"
#include "runtime/media/Sound.hpp"
#include "runtime/platform/Platform.hpp"
#include "runtime/time/Clock.hpp"

namespace rt {

class LoaderInfo;

// The app as a whole: device keys arrive here ("keyDown"), and exit() quits.
class NativeApplication : public EventDispatcher {
public:
    void exit();
};

class Runtime {
public:
    struct Config {
        std::string packageDir;  // where module packages are found, unless `packages` is given
        std::uint64_t seed = 1;
        PackageSource* packages = nullptr;  // where modules come from; outlives the runtime
    };
    Runtime(Platform& platform, Config config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this thread (there is one at a time).
    static Runtime* current();
    static Runtime& require();

    Stage& stage() { return *stage_; }
    Clock& clock() { return clock_; }
    Mixer& mixer() { return mixer_; }
    Pointer& pointer() { return pointer_; }
    SymbolTable& symbols() { return symbols_; }
    FrameListeners& frameListeners() { return frameListeners_; }
    NativeApplication& application() { return *app_; }
    Platform& platform() { return platform_; }
    PackageSource& packages() { return *packages_; }

    double random() { return random_.next(); }
    void reseed(std::uint64_t seed) { random_.reseed(seed); }
    void trace(const std::string& text) { platform_.trace(text); }
    void setSystemPointerVisible(bool visible) { platform_.setSystemPointerVisible(visible); }

    // Fetches the app's own package and puts its main clip on the stage as the root. When the
    // source answers at once, a failure is thrown from here; when it answers later, the root
    // comes then, and a failure goes to the platform's log.
    void startApp(const std::string& packageName);
    // The app's own load information (set by startApp).
    std::shared_ptr<LoaderInfo> appLoaderInfo() const { return appInfo_; }

    // Moves the clock to `t`, running in time order every frame tick, timer and sound end
    // that is due on the way.
    void advanceTo(Time t);
    void advanceFrames(int n);

    // Device input; each is one call from the runtime, failures inside are trapped.
    void pointerMove(double x, double y);
    void pointerDown();
    void pointerUp();
    void pointerLeave();
    void keyDown(unsigned keyCode);

    // The app leaves the screen and comes back: "deactivate" and then "activate" reach the
    // application. Its time stands still in between: advanceTo() and advanceFrames() do
    // nothing, so no frame, timer or sound moves on while nobody sees or hears the app.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    // Calm motion (the system's "reduce motion"): clips whose timeline carries the mark
    // "@calm" hold that frame instead of playing (MovieClip); everything else plays as it is.
    void setCalmMotion(bool calm) { calm_ = calm; }
    bool calmMotion() const { return calm_; }

    bool quitRequested() const { return quit_; }
    void requestQuit();

    // What the frame shows, in paint order. The second form refills `out`, keeping its room.
    DrawList drawList();
    void drawList(DrawList& out);

    // Runs `f`, trapping what escapes: written to the trace, and the app goes on.
    void guard(const std::function<void()>& f);

private:
    void tick();
    void advanceTimelines(DisplayObject& o);

    void installApp(const std::string& packageName, const std::vector<std::uint8_t>& bytes);

    Platform& platform_;
    Config config_;
    std::unique_ptr<PackageSource> ownPackages_;
    PackageSource* packages_;
    std::shared_ptr<Stage> stage_;
    Clock clock_;
    Mixer mixer_;
    Pointer pointer_;
    SymbolTable symbols_;
    FrameListeners frameListeners_;
    std::unique_ptr<NativeApplication> app_;
    Random random_;
    bool quit_ = false, background_ = false, calm_ = false;
    std::shared_ptr<LoaderInfo> appInfo_;
    std::size_t lastDrawCount_ = 0;  // a new list starts with room for as many items
    Runtime* previous_;
};

}  // namespace rt
