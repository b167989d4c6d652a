/*
 * Places and poses a hand whose artwork is a child clip named "hand", which the constructor
 * already needs in order to set the left pose.
 */
#include "game/src/HandTooltip.hpp"

#include "runtime/Runtime.hpp"

namespace game {

HandTooltip::HandTooltip() : rt::MovieClip("HandTooltip") {
    setState("");
    isLefty();
}

std::shared_ptr<rt::MovieClip> HandTooltip::hand() const { return child<rt::MovieClip>("hand"); }

void HandTooltip::updateHandPos(double x, double y, double rotation, bool lefty) {
    setX(x);
    setY(y);
    setRotation(rotation);
    if (lefty)
        isLefty();
    else
        isRighty();
}

void HandTooltip::show() { setVisible(true); }

void HandTooltip::hide() { setVisible(false); }

void HandTooltip::isLefty() { hand()->gotoAndStop("left"); }

void HandTooltip::isRighty() { hand()->gotoAndStop("right"); }

// Frame 1 replaces whichever pose was set; the next updateHandPos(), isLefty() or isRighty() picks
// one again.
void HandTooltip::stopAnimating() {
    auto h = hand();
    h->stop();
    h->gotoAndStop(1);
}

void HandTooltip::setState(std::string value) {
    state_ = std::move(value);
    rt::Runtime::require().trace(state_);
}

}  // namespace game
