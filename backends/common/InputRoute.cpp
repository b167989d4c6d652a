#include "backends/common/InputRoute.hpp"

#include "backends/common/GrownUpCheck.hpp"
#include "backends/common/Layout.hpp"
#include "runtime/events/Events.hpp"

namespace backend {

bool InputRoute::checkUp() const { return check_ && check_->up(); }

bool InputRoute::takesKey(unsigned code) const { return !checkUp() || code == rt::keys::BACK; }

void InputRoute::afterGameInput() {
    if (checkUp()) runtime_.pointerLeave();
}

void InputRoute::move(rt::Point p) {
    // As a phone's screen edge bounds a finger: a pointer off the stage is at its nearest edge.
    pointer_ = clampToStage(p);
    if (checkUp()) return check_->move(pointer_);
    runtime_.pointerMove(pointer_.x, pointer_.y);
}

void InputRoute::down() {
    if (checkUp()) return check_->press(pointer_, rt::toMs(runtime_.clock().now()));
    runtime_.pointerDown();
    afterGameInput();
}

void InputRoute::up() {
    // May pass the check (opening its address within this call) or cancel it.
    if (checkUp()) return check_->release(pointer_, rt::toMs(runtime_.clock().now()));
    runtime_.pointerUp();
    afterGameInput();
}

void InputRoute::leave() {
    if (checkUp()) return check_->leave();
    runtime_.pointerLeave();
}

void InputRoute::key(unsigned code) {
    if (!takesKey(code)) return;
    if (checkUp()) return check_->back();
    runtime_.keyDown(code);
    afterGameInput();
}

}  // namespace backend
