/*
 * Wires four named controls to one release handler when the screen is first added to the stage.
 * The handler turns the control's name into a link or into the COMPLETE event that ends the
 * screen.
 */
#include "game/src/ScreenFinalTovina.hpp"

#include "game/src/URLList.hpp"

namespace game {

ScreenFinalTovina::ScreenFinalTovina() : rt::MovieClip("ScreenFinalTovina") {
    addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &ScreenFinalTovina::onAddedToStage));
}

void ScreenFinalTovina::onAddedToStage(rt::Event&) {
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &ScreenFinalTovina::onAddedToStage));
    child<rt::DisplayObjectContainer>("but1")->setButtonMode(true);
    child<rt::DisplayObjectContainer>("but2")->setButtonMode(true);
    for (const char* name : {"but1", "but2", "replayButton", "moreButton"})
        child<rt::DisplayObject>(name)->addEventListener(rt::events::MOUSE_UP,
                                                         rt::Handler(this, &ScreenFinalTovina::onMouseUpHandler));
}

// Goes by the control the handler is registered on: a release over a picture inside a badge
// has that picture as its target.
void ScreenFinalTovina::onMouseUpHandler(rt::Event& e) {
    auto* control = dynamic_cast<rt::DisplayObject*>(e.currentTarget());
    if (!control) return;
    const std::string& name = control->name();
    // These names must match the list in onAddedToStage(); a control with another name does
    // nothing. The replay branch must stay the last thing done, because the main clip removes this
    // screen while COMPLETE is being dispatched.
    if (name == "moreButton")
        URLList::call("moregames");
    else if (name == "but1")
        URLList::call("goto1");
    else if (name == "but2")
        URLList::call("goto2");
    else if (name == "replayButton")
        dispatchEvent(rt::Event(rt::events::COMPLETE));
}

}  // namespace game
