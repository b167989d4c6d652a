/*
 * Drives two nested clips: the outer one's frame picks the content, the inner one's frame the
 * balloon's shape. A timed close and a direct one both leave through end(), so listeners hear the
 * same event either way.
 */
#include "game/src/BubbleText.hpp"

#include "runtime/time/Timer.hpp"

namespace game {

BubbleText::BubbleText() : rt::MovieClip("BubbleText") {
    addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &BubbleText::onAddedToStage));
}

std::shared_ptr<rt::MovieClip> BubbleText::anim() const { return child<rt::MovieClip>("anim"); }

std::shared_ptr<rt::MovieClip> BubbleText::bubble() const { return anim()->child<rt::MovieClip>("bubble"); }

void BubbleText::onAddedToStage(rt::Event&) {
    // Listens once only, so adding the bubble to a stage again does not put its clips back to
    // frame 1.
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &BubbleText::onAddedToStage));
    anim()->gotoAndStop(1);
    bubble()->gotoAndStop("1");
}

void BubbleText::content(int n) {
    setVisible(true);
    anim()->gotoAndStop(n);
    // With a count of 5 the close comes after 5 seconds. Content shown again at second 3 is still
    // hidden at second 5, and its own timer dispatches a second "complete" at second 8.
    if (intervalCount > 0) {
        // The clock keeps a running timer alive; the bubble holds no handle, so nothing can
        // cancel this close.
        auto timer = std::make_shared<rt::Timer>(interval, intervalCount);
        timer->addEventListener(rt::events::TIMER_COMPLETE, rt::Handler(this, &BubbleText::onCloseTimerComplete));
        timer->start();
    }
}

void BubbleText::onCloseTimerComplete(rt::Event& e) {
    setVisible(false);
    if (auto* timer = dynamic_cast<rt::Timer*>(e.target())) timer->stop();
    end();
}

void BubbleText::end() {
    setVisible(false);
    dispatchEvent(rt::Event(COMPLETE));
}

void BubbleText::rightCenter() { bubble()->gotoAndStop("right_center"); }

void BubbleText::bottomRight() { bubble()->gotoAndStop("bottom_right"); }

}  // namespace game
