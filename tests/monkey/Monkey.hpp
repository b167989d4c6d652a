#pragma once
// A seeded random-input driver for the whole app on the virtual clock. It feeds the runtime
// pointer moves, presses, releases, drags, leaves, device keys and waits straight through its
// API, mixes in guided play so that every screen comes up, and checks the app's invariants
// after every event. A failure is cut down to the shortest event list that still fails and
// written as a script for the headless player.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/StagePaths.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/platform/LinePlatform.hpp"

namespace game {
class GameShoppingScreen;
}

namespace monkey {

// Frames every run ticks before its first event (the game module is loaded then); a script
// begins with them.
inline constexpr int kStartFrames = 3;

// One input, as the player's script would give it.
struct Event {
    enum class Kind { Move, Down, Up, Leave, Key, Frames, Wait } kind;
    double x = 0, y = 0;  // Move
    int amount = 0;       // Frames: frame count; Wait: milliseconds; Key: key code
    std::string line() const;  // the player's command for it
};

struct Failure {
    std::size_t index;  // of the event after which the check failed
    std::string what;   // "<invariant>: <detail>"
    std::string kind() const { return what.substr(0, what.find(':')); }
};

// What a run has been through.
struct Stats {
    std::uint64_t events = 0, frames = 0;
    double simulatedSeconds = 0;
    std::uint64_t covers = 0, shops = 0, kitchens = 0, finals = 0, playThroughs = 0;
    Stats& operator+=(const Stats& o);
};

class Run;
// A further invariant (tests of the monkey itself add one): a message when it fails.
using Check = std::function<std::optional<std::string>(Run&)>;

// The app started afresh, with its invariants checked after each event applied.
class Run {
public:
    explicit Run(std::uint64_t seed, Check extra = nullptr);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    std::optional<Failure> apply(const Event& e);
    const Stats& stats() const { return stats_; }
    rt::Runtime& runtime() { return runtime_; }
    // The object at a path as the player's scripts name it, or null.
    std::shared_ptr<rt::DisplayObject> find(const std::string& path) {
        return headless::findPath(runtime_.stage(), path);
    }
    // The frame's screen on show (preloader, cover or one of the three), or nullptr.
    std::shared_ptr<rt::DisplayObject> screen() const;

private:
    std::optional<std::string> check(bool ticked);

    rt::LinePlatform platform_;
    rt::Runtime runtime_;
    std::vector<std::string> errors_;  // error lines the trace received since the last check
    std::weak_ptr<game::GameShoppingScreen> frame_;
    const rt::DisplayObject* lastScreen_ = nullptr;
    std::optional<std::size_t> liveAtCover_;
    Stats stats_;
    Check extra_;
};

// Chooses the events: random gestures, and the next step of the guided play for the screen on
// show; one event at a time, from the app's present state.
class Driver {
public:
    explicit Driver(std::uint64_t seed);
    Event next(Run& run);

private:
    void plan(Run& run);
    void guided(Run& run);
    void random();
    double uniform() { return double(rng_() >> 11) * (1.0 / 9007199254740992.0); }
    int below(int n) { return int(rng_() % std::uint64_t(n)); }

    struct SplitMix {
        std::uint64_t state;
        std::uint64_t operator()();
    } rng_;
    std::vector<Event> queue_;  // planned events, next last
    const rt::DisplayObject* screen_ = nullptr;
    std::size_t step_ = 0;
    bool calm_ = false;  // an episode of mostly guided play
    int episodeLeft_ = 0;
    rt::Point pointer_{400, 240};
};

// Runs `events` on a fresh app; the first failure, if any.
std::optional<Failure> replay(std::uint64_t seed, const std::vector<Event>& events, const Check& extra = nullptr);
// The shortest list found (by removing halves, quarters, ... while a failure of the same kind
// remains) within `maxReplays` replays.
std::vector<Event> shrink(std::uint64_t seed, std::vector<Event> events, const Failure& failure,
                          const Check& extra = nullptr, int maxReplays = 400);
// A headless player script that replays `events` with this seed.
std::string script(std::uint64_t seed, const std::vector<Event>& events, const std::string& comment);

}  // namespace monkey
