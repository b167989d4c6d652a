/*
 * Turns raw pointer calls into mouse events on the display tree. move(), down() and up() find the
 * object under the pointer, let updateOver() send the out and over events, and only then send
 * their own event there. The object under the pointer, its ancestor chain and the pressed object
 * are held weakly, so the pointer keeps nothing alive between calls.
 */
#include "runtime/input/Pointer.hpp"

#include <algorithm>

#include "runtime/display/SimpleButton.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/events/Events.hpp"

namespace rt {

namespace {
// A null object gives an empty chain, which is how leave() rolls out of everything.
std::vector<std::shared_ptr<DisplayObject>> chainOf(const std::shared_ptr<DisplayObject>& o) {
    std::vector<std::shared_ptr<DisplayObject>> chain;  // the object first, then its ancestors
    for (DisplayObject* p = o.get(); p; p = p->parent())
        if (auto s = p->weak_from_this().lock()) chain.push_back(std::move(s));
    return chain;
}
bool inChain(const std::vector<std::shared_ptr<DisplayObject>>& chain, const DisplayObject* o) {
    return std::any_of(chain.begin(), chain.end(), [&](auto& c) { return c.get() == o; });
}
void setButtonLook(const std::shared_ptr<DisplayObject>& o, SimpleButton::Look look) {
    if (auto* b = dynamic_cast<SimpleButton*>(o.get())) b->setLook(look);
}
}  // namespace

std::shared_ptr<DisplayObject> Pointer::targetAt(Point p) const {
    DisplayObject::Hit h = stage_.hitTest(p, stage_.localMatrix());
    return h.target ? h.target->shared() : stage_.shared();
}

void Pointer::send(DisplayObject& target, const char* type, bool bubbles) {
    Point local = target.globalToLocal(pos_);
    target.dispatchEvent(MouseEvent(type, bubbles, pos_.x, pos_.y, local.x, local.y, down_));
}

void Pointer::updateOver(const std::shared_ptr<DisplayObject>& now) {
    std::shared_ptr<DisplayObject> before = over_.lock();
    if (before == now) return;
    // Stored before any event goes out, so a handler that causes another update compares against
    // the new object.
    over_ = now;
    std::vector<std::shared_ptr<DisplayObject>> oldChain, newChain = chainOf(now);
    for (auto& w : overChain_)
        if (auto o = w.lock()) oldChain.push_back(std::move(o));
    overChain_.assign(newChain.begin(), newChain.end());
    if (before) {
        setButtonLook(before, SimpleButton::Look::Up);
        send(*before, events::MOUSE_OUT, true);
    }
    if (!oldChain.empty()) {
        // Objects in both chains get neither roll event: from {a, panel, stage} to {b, panel,
        // stage}, only a rolls out and only b rolls over.
        for (auto& o : oldChain)  // innermost first
            if (!inChain(newChain, o.get())) send(*o, events::ROLL_OUT, false);
    }
    if (now) {
        // Coming back to the pressed object with the button still held shows it pressed again.
        bool pressedHere = down_ && pressed_.lock() == now;
        setButtonLook(now, pressedHere ? SimpleButton::Look::Down : SimpleButton::Look::Over);
        for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)  // outermost first
            if (!inChain(oldChain, it->get())) send(**it, events::ROLL_OVER, false);
        send(*now, events::MOUSE_OVER, true);
    }
}

void Pointer::move(double x, double y) {
    pos_ = {x, y};
    onStage_ = true;
    stage_.setPointer(pos_);
    std::shared_ptr<DisplayObject> t = targetAt(pos_);
    updateOver(t);
    send(*t, events::MOUSE_MOVE, true);
}

void Pointer::down() {
    if (!onStage_) return;
    std::shared_ptr<DisplayObject> t = targetAt(pos_);
    // Runs before down_ is set, so over events caused by this press still report the button as up.
    updateOver(t);
    down_ = true;
    pressed_ = t;
    setButtonLook(t, SimpleButton::Look::Down);
    send(*t, events::MOUSE_DOWN, true);
}

void Pointer::up() {
    // A release off the stage sends nothing, but forgets the press so that no later release can
    // complete a click.
    if (!onStage_) {
        down_ = false;
        pressed_.reset();
        return;
    }
    std::shared_ptr<DisplayObject> t = targetAt(pos_);
    updateOver(t);
    // Taken before pressed_ is cleared, since the click test comes after the MOUSE_UP handlers
    // have run.
    std::shared_ptr<DisplayObject> pressed = pressed_.lock();
    down_ = false;
    pressed_.reset();
    setButtonLook(t, SimpleButton::Look::Over);
    send(*t, events::MOUSE_UP, true);
    // Pressing one object and releasing on another gives the second a MOUSE_UP and neither a
    // click.
    if (pressed && pressed == t) send(*t, events::CLICK, true);
}

void Pointer::refresh() {
    if (onStage_) updateOver(targetAt(pos_));
}

// The press is kept: a pointer that returns still held and is released on the same object clicks
// it. A second leave does nothing.
void Pointer::leave() {
    if (!onStage_) return;
    updateOver(nullptr);
    onStage_ = false;
    stage_.dispatchEvent(Event(events::MOUSE_LEAVE));
}

}  // namespace rt
