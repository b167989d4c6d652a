/*
 * Makes a clip stand in for the system pointer, which it hides on reaching the stage; from then on
 * each frame tick moves the clip to the mouse.
 */
#include "game/src/CursorClass.hpp"

#include "runtime/Runtime.hpp"

namespace game {

CursorClass::CursorClass() {
    addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &CursorClass::onAddedToStage));
}

void CursorClass::onAddedToStage(rt::Event&) {
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &CursorClass::onAddedToStage));
    rt::Runtime& r = rt::Runtime::require();
    r.trace("CursorClass onAddedToStage");
    r.setSystemPointerVisible(false);
    setMouseEnabled(false);
    setMouseChildren(false);
    addEventListener(rt::events::ENTER_FRAME, rt::Handler(this, &CursorClass::onEnterFrame));
}

void CursorClass::onEnterFrame(rt::Event&) {
    rt::Stage& stage = requireStage();
    // Stage coordinates are used as local ones, which fits only a parent lying unscaled at the
    // stage's origin.
    setX(stage.mouseX());
    setY(stage.mouseY());
    // Repeated each tick because a sibling added later would otherwise cover the cursor.
    if (parent()) parent()->setChildIndex(*this, parent()->numChildren() - 1);
}

// Hides this clip only; the system pointer stays hidden too.
void CursorClass::hide() {
    setVisible(false);
    setAlpha(0);
}

void CursorClass::show() {
    setVisible(true);
    setAlpha(1);
}

}  // namespace game
