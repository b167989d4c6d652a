#pragma once
// The speech bubble: shows one numbered content at a time and closes itself a set number of
// seconds after each content, or stays until end(). Every close, timed or not, dispatches
// "complete" on the bubble. Close timers are never cancelled: each acts on whatever the
// bubble shows when it fires.

#include <memory>

#include "runtime/display/MovieClip.hpp"

namespace game {

class BubbleText : public rt::MovieClip {
public:
    static constexpr const char* COMPLETE = rt::events::COMPLETE;

    BubbleText();

    // Ticks of one second before the timed close of later contents; 0: no timed close.
    int intervalCount = 5;

    // Shows content n (frame n of `anim`) and, with a count above 0, starts its close timer.
    void content(int n);
    // Hides the bubble, then dispatches "complete" on it (not bubbling).
    void end();
    void rightCenter();
    void bottomRight();

    // The clip whose frame n is content n, and inside it the balloon shape.
    std::shared_ptr<rt::MovieClip> anim() const;
    std::shared_ptr<rt::MovieClip> bubble() const;

private:
    static constexpr int interval = 1000;  // ms per close-timer tick

    void onAddedToStage(rt::Event& e);
    void onCloseTimerComplete(rt::Event& e);
};

}  // namespace game
