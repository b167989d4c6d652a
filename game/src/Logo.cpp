/*
 * Sets its size, place and hover handlers when it is first added to the stage; the listener
 * removes itself, so adding the logo to the stage again does not repeat the set-up.
 */
#include "game/src/Logo.hpp"

namespace game {

Logo::Logo() { addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &Logo::onAddedToStage)); }

void Logo::onAddedToStage(rt::Event&) {
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &Logo::onAddedToStage));
    setButtonMode(true);
    gotoAndStop(1);
    setScaleX(0.4);
    setScaleY(0.4);
    setX(50);
    setY(50);
    addEventListener(rt::events::ROLL_OUT, rt::Handler(this, &Logo::onRollOut));
    addEventListener(rt::events::ROLL_OVER, rt::Handler(this, &Logo::onRollOver));
}

void Logo::onRollOver(rt::Event&) { gotoAndStop(2); }
void Logo::onRollOut(rt::Event&) { gotoAndStop(1); }

}  // namespace game
