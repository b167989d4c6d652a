/*
 * Drives one app from a clock that is moved from outside. startApp() installs a package and puts
 * its root clip on the stage; advanceTo() then repeatedly takes the earliest due sound end, frame
 * or timer until the target time is reached. A frame runs the queued tasks, the timelines, the
 * enter-frame listeners and a pointer refresh, in that order. Standard exceptions from this work
 * are traced close to where they arise, so one failing script does not stop the rest. Code without
 * a reference to the runtime finds it through a global pointer.
 */
#include "runtime/Runtime.hpp"

#include <climits>
#include <exception>

#include "runtime/display/MovieClip.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/loading/Loader.hpp"
#include "runtime/loading/Package.hpp"
#include "runtime/time/Timer.hpp"

namespace rt {

namespace {
// The constructor saves the old value and the destructor restores it, so nested runtimes must be
// destroyed in reverse order of creation.
Runtime* g_current = nullptr;
}

void NativeApplication::exit() { Runtime::require().requestQuit(); }

// Relies on the members' declaration order: config_ is ready before the package source reads it,
// ownPackages_ before packages_ takes its address, and stage_ before the initialiser of pointer_
// creates the stage. The platform is held by reference and must outlive the runtime.
Runtime::Runtime(Platform& platform, Config config)
    : platform_(platform), config_(std::move(config)),
      ownPackages_(config_.packages ? nullptr : std::make_unique<FolderPackageSource>(config_.packageDir)),
      packages_(config_.packages ? config_.packages : ownPackages_.get()), stage_(nullptr), pointer_(*(stage_ = std::make_shared<Stage>())),
      app_(std::make_unique<NativeApplication>()), random_(config_.seed), previous_(g_current) {
    g_current = this;
}

Runtime::~Runtime() {
    // Released while g_current still points here, so that display objects destroyed with the stage
    // can still reach their runtime.
    stage_.reset();
    g_current = previous_;
}

Runtime* Runtime::current() { return g_current; }

Runtime& Runtime::require() {
    if (!g_current) throw NullReferenceError("no runtime");
    return *g_current;
}

void Runtime::requestQuit() {
    // The platform is told once, however often quitting is requested; advanceTo() stops before its
    // next event.
    if (quit_) return;
    quit_ = true;
    platform_.quit();
}

// Traps std::exception and what derives from it; anything else that is thrown passes through.
void Runtime::guard(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        platform_.trace(errorText(e));
    }
}

void Runtime::startApp(const std::string& packageName) {
    if (packages_->address(packageName).empty()) throw ArgumentError("refused package name " + packageName);
    // While fetch() runs, a failure is kept for the caller; an answer that comes later has
    // nobody to throw to, so it goes to the log.
    struct Pending {
        bool inside = true;
        std::exception_ptr failure;
    };
    // Shared, because the reply's callbacks may be called after startApp() has returned.
    auto pending = std::make_shared<Pending>();
    auto fail = [this, pending](const std::exception_ptr& e) {
        if (pending->inside) {
            pending->failure = e;
            return;
        }
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            platform_.loadFailed(std::string("cannot start the app: ") + x.what());
        }
    };
    PackageReply reply;
    reply.done = [this, packageName, fail](const std::vector<std::uint8_t>& bytes) {
        try {
            installApp(packageName, bytes);
        } catch (...) {
            fail(std::current_exception());
        }
    };
    reply.failed = [packageName, fail](const std::string& why) {
        // Sources name the package in their reasons ("cannot open shell.tdm"), mostly.
        bool named = why.find(packageName) != std::string::npos;
        // For package "shell", the reason "timeout" becomes "shell: timeout", while "cannot open
        // shell.tdm" stays as it is.
        fail(std::make_exception_ptr(PackageError(named ? why : packageName + ": " + why)));
    };
    packages_->fetch(packageName, std::move(reply));
    // From here on a failure is logged. One kept during fetch() is thrown only now, so it never
    // unwinds through the package source.
    pending->inside = false;
    if (pending->failure) std::rethrow_exception(pending->failure);
}

// Reads the package and checks its main symbol before touching the symbol table, so a package
// refused by either step leaves no library behind.
void Runtime::installApp(const std::string& packageName, const std::vector<std::uint8_t>& bytes) {
    std::shared_ptr<Library> lib = readPackage(bytes, packageName);
    if (lib->mainSymbol.empty()) throw PackageError(packageName + ": the app package has no main symbol");
    symbols_.addLibrary(lib);
    std::string address = packages_->address(packageName);
    auto info = std::make_shared<LoaderInfo>(address, address);
    info->chain_ = {lib->moduleName};
    // Set before the root is built, so its constructors already get an answer from
    // appLoaderInfo().
    appInfo_ = info;
    std::shared_ptr<DisplayObject> root;
    {
        ConstructingScope scope(info);
        root = symbols_.instantiate(lib, lib->symbolIndex(lib->mainSymbol));
    }
    root->setLoaderInfo(info);
    // Comes last, so that listeners for being added to the stage find the root's loader
    // information in place.
    stage_->addChild(root);
}

// Events due exactly at t still run. With events at 40, 100 and 130 and t at 100, the first two
// run, the third waits, and the clock ends at 100.
void Runtime::advanceTo(Time t) {
    if (background_) return;
    while (!quit_) {
        // Asked afresh each round, because the handlers just run may have changed what is due
        // next.
        Clock::Due due = clock_.next(mixer_.nextEnd());
        if (due.at > t) break;
        clock_.setNow(due.at);
        // Brings the mixer to the same moment before handlers run, so they find clock and sound in
        // step.
        mixer_.followClock(due.at / kSampleUnits);
        switch (due.kind) {
            case Clock::Due::Sound:
                for (auto& ch : mixer_.takeEnded(due.at))
                    guard([&] { ch->dispatchEvent(Event(events::SOUND_COMPLETE)); });
                break;
            case Clock::Due::Frame:
                tick();
                clock_.frameDone();
                break;
            case Clock::Due::TimerTick: {
                std::shared_ptr<Timer> timer;
                unsigned generation;
                while (clock_.popTimer(due.at, timer, generation)) guard([&] { timer->fire(generation); });
                break;
            }
        }
    }
    // Covers the stretch after the last event. The test keeps a t in the past from turning the
    // clock back.
    if (t > clock_.now()) clock_.setNow(t);
    mixer_.followClock(clock_.now() / kSampleUnits);
}

void Runtime::advanceFrames(int n) {
    // Timers and sound ends due before the next frame run on the way to it.
    for (int i = 0; i < n && !quit_ && !background_; ++i) advanceTo(clock_.nextFrame());
}

// Advances a clip before its children. A failure in its script is trapped here, so the children
// and siblings still get their turn.
void Runtime::advanceTimelines(DisplayObject& o) {
    if (o.timelineActive()) {
        try {
            o.advanceTimeline();
        } catch (const std::exception& e) {
            platform_.trace(errorText(e));
        }
    }
    if (!o.busyChildren()) return;  // nothing below has timeline work
    auto& c = static_cast<DisplayObjectContainer&>(o);  // only containers have children
    // Scripts may change the tree: walk the children as they were, which costs no copy unless
    // they do.
    std::shared_ptr<const DisplayObjectContainer::Children> kids = c.childrenSnapshot();
    // A script may have removed or moved a child since the snapshot was taken; the parent test
    // skips it. Children added meanwhile are not in this walk.
    for (auto& k : *kids)
        if (k->parent() == &c && k->timelineBusy()) advanceTimelines(*k);
}

void Runtime::tick() {
    for (auto& task : clock_.takeFrameTasks()) guard(task);
    // Timelines first (frame scripts run), then the frame tick to every listener.
    advanceTimelines(*stage_);
    Event tick(events::ENTER_FRAME);
    // One event object serves all listeners, and each call has its own trap, so a failing listener
    // does not end the round.
    frameListeners_.forEach([&](DisplayObject& o) {
        try {
            o.dispatchAtTarget(tick);
        } catch (const std::exception& e) {
            platform_.trace(errorText(e));
        }
    });
    // Scripts may have moved objects under a pointer that is itself at rest.
    if (pointer_.onStage()) guard([&] { pointer_.refresh(); });
}

void Runtime::pointerMove(double x, double y) { guard([&] { pointer_.move(x, y); }); }
void Runtime::pointerDown() { guard([&] { pointer_.down(); }); }
void Runtime::pointerUp() { guard([&] { pointer_.up(); }); }
void Runtime::pointerLeave() { guard([&] { pointer_.leave(); }); }

void Runtime::keyDown(unsigned keyCode) {
    guard([&] { app_->dispatchEvent(KeyboardEvent(events::KEY_DOWN, keyCode)); });
}

void Runtime::enterBackground() {
    if (background_) return;
    // Set before the event goes out, so a "deactivate" listener already sees inBackground() as
    // true. A repeated call sends no second event.
    background_ = true;
    guard([&] { app_->dispatchEvent(Event(events::DEACTIVATE)); });
}

void Runtime::enterForeground() {
    if (!background_) return;
    // Cleared first, so an "activate" listener can already advance time.
    background_ = false;
    guard([&] { app_->dispatchEvent(Event(events::ACTIVATE)); });
}

DrawList Runtime::drawList() {
    DrawList list;
    list.reserve(lastDrawCount_);
    drawList(list);
    return list;
}

void Runtime::drawList(DrawList& out) {
    out.clear();
    stage_->draw(out, stage_->localMatrix(), 1.0);
    // If this frame drew 120 items, the next new list reserves room for 120.
    lastDrawCount_ = out.size();
}

}  // namespace rt
