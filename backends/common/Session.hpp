#pragma once
// Moves the runtime in whole frame ticks and feeds it input between them, writing what it
// did as a script for the headless player: `frames N` between inputs, then `move X Y`,
// `down`, `up`, `leave` or `key K`. Replaying that script gives the same output lines.
// Input takes the headless player's route (InputRoute): to the grown-up check while it is
// up, to the game otherwise, so that a session with the check on replays to the same lines too.

#include <cstdint>
#include <optional>
#include <string>

#include "backends/common/InputRoute.hpp"
#include "backends/common/LineSink.hpp"
#include "runtime/Runtime.hpp"

namespace backend {

class Session {
public:
    // `record` takes the script a line at a time; it may be empty: nothing is written.
    // `check` is the platform's grown-up check, null when it is off.
    Session(rt::Runtime& runtime, LineSink record, GrownUpCheck* check = nullptr);

    // Runs the next frame tick (and every timer and sound end before it).
    void tick();
    // Pointer moves are applied lazily: only the last one before the next other input or
    // tick reaches the runtime, which is what the runtime would make of a burst anyway.
    void move(rt::Point stagePoint);
    void down();
    void up();
    void leave();
    void key(unsigned keyCode);
    // Writes the frames ticked since the last input; call once at the end of the session.
    void finish();

    std::int64_t frames() const { return frames_; }
    // The way the session's input goes. Input that is a script already (the headless
    // player's) takes it directly: there is nothing to record, round or gather.
    InputRoute& route() { return route_; }
    const InputRoute& route() const { return route_; }

private:
    void applyMove();
    // After a press, release or key: a check that came or went leaves the pointer to be
    // placed again, so the next move is written and reaches whoever has the pointer now.
    void followCheck(bool wasUp);
    void writeFrames();
    void write(const std::string& line);

    rt::Runtime& runtime_;
    LineSink record_;
    InputRoute route_;
    std::optional<rt::Point> pendingMove_;
    std::int64_t frames_ = 0, unwrittenFrames_ = 0;
    bool onStage_ = false;
};

}  // namespace backend
