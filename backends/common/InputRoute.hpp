#pragma once
// Where input goes: to the grown-up check while it is up, to the game otherwise. The headless
// player's script lines and a device's pointer and keys take this one way, so that a
// recorded session and its replay route every press alike.

#include "runtime/Runtime.hpp"

namespace backend {

class GrownUpCheck;

class InputRoute {
public:
    // `check` is the platform's grown-up check, null when it is off.
    InputRoute(rt::Runtime& runtime, GrownUpCheck* check) : runtime_(runtime), check_(check) {}

    bool checkUp() const;
    // Over the check only the device's Back key does anything: it is the check's way back.
    bool takesKey(unsigned code) const;

    // Input in stage units, applied at once. After a press, release or key that the game
    // answered by bringing the check up, the check has the pointer: for the game it left.
    void move(rt::Point stagePoint);
    void down();
    void up();
    void leave();
    void key(unsigned code);

    // Where the last move put the pointer.
    rt::Point pointer() const { return pointer_; }

private:
    void afterGameInput();

    rt::Runtime& runtime_;
    GrownUpCheck* check_;
    rt::Point pointer_;
};

}  // namespace backend
