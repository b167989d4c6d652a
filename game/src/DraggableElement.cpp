#include "game/src/DraggableElement.hpp"

#include "runtime/Runtime.hpp"
#include "runtime/core/Errors.hpp"

namespace game {

namespace {
// How the trace names an item or its parent: instance name, else symbol name.
std::string traceName(const rt::DisplayObject* o) {
    if (!o) return "none";
    if (!o->name().empty()) return "'" + o->name() + "'";
    if (auto* clip = dynamic_cast<const rt::MovieClip*>(o); clip && clip->symbol()) return clip->symbol()->name;
    return "unnamed";
}
}  // namespace

DraggableElement::DraggableElement() {
    initPos = {x(), y()};
    addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &DraggableElement::onAddedToStage));
}

void DraggableElement::onAddedToStage(rt::Event&) {
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &DraggableElement::onAddedToStage));
    setIndex();
    setResetPoint({x(), y()});
    draggable = true;
    isDragging = false;
    setButtonMode(true);
    addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &DraggableElement::onMouseDown));
    addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &DraggableElement::onMouseUp));
    addEventListener(rt::events::ENTER_FRAME, rt::Handler(this, &DraggableElement::onEnterFrame));
}

void DraggableElement::onMouseDown(rt::Event&) {
    if (!draggable) return;
    isDragging = true;
    // Stage coordinates go straight into x and y: carried items are direct children of a
    // screen that lies at the stage's origin.
    rt::Stage& stage = requireStage();
    setX(stage.mouseX());
    setY(stage.mouseY());
    parent()->setChildIndex(*this, parent()->numChildren() - 1);
}

void DraggableElement::onMouseUp(rt::Event&) {
    // Deliberately nothing: isDragging stays set, so an item that its screen's own release
    // listener does not accept stays in hand and keeps following the pointer.
}

void DraggableElement::onEnterFrame(rt::Event&) {
    if (!isDragging) return;
    try {
        rt::Stage& stage = requireStage();
        setX(stage.mouseX());
        setY(stage.mouseY());
    } catch (const rt::Error& e) {
        // Its screen has left the stage while it was carried; it stays put and tries again.
        rt::Runtime::require().trace(rt::errorText(e) + " | item " + traceName(this) + ", parent " +
                                     traceName(parent()));
    }
}

void DraggableElement::enable() {
    setButtonMode(true);
    setMouseEnabled(true);
    setMouseChildren(true);
}

void DraggableElement::disable() {
    setButtonMode(false);
    setMouseEnabled(false);
    setMouseChildren(false);
}

void DraggableElement::show() {
    setVisible(true);
    setAlpha(1);
}

void DraggableElement::hide() { setVisible(false); }

void DraggableElement::reset() {
    setX(initPos.x);
    setY(initPos.y);
    try {
        if (!parent()) throw rt::NullReferenceError(traceName(this) + " has no parent to return to");
        parent()->setChildIndex(*this, index_);
    } catch (const rt::Error& e) {
        rt::Runtime::require().trace(rt::errorText(e) + " | reset of item " + traceName(this));
    }
}

void DraggableElement::setResetPoint(rt::Point p) { initPos = p; }

void DraggableElement::setIndex() {
    if (!parent()) throw rt::NullReferenceError(traceName(this) + " has no parent to take a depth in");
    index_ = parent()->getChildIndex(*this);
}

void notHere() { rt::Sound("NotHereSound").play(); }

}  // namespace game
