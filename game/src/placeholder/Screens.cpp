/*
 * Turns the release of three buttons into finish signals of different kinds. The first
 * added-to-stage hooks them up; after that the arrow sends the plain complete from the screen
 * itself, the chime sends the same type from the child, and the echo sends the custom type from
 * the screen.
 */
#include "game/src/placeholder/Screens.hpp"

#include "game/customEvents/CustomEvent.hpp"

namespace game::placeholder {

PlaceholderScreen::PlaceholderScreen(const char* symbol) : rt::MovieClip(symbol) {
    addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &PlaceholderScreen::onAddedToStage));
}

void PlaceholderScreen::onAddedToStage(rt::Event&) {
    // Gone after one use, so adding the screen again does not repeat the setup.
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &PlaceholderScreen::onAddedToStage));
    for (const char* name : {"arrow", "chime", "echo"}) child<rt::DisplayObjectContainer>(name)->setButtonMode(true);
    child<rt::DisplayObject>("arrow")->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &PlaceholderScreen::onArrowUp));
    child<rt::DisplayObject>("chime")->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &PlaceholderScreen::onChimeUp));
    child<rt::DisplayObject>("echo")->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &PlaceholderScreen::onEchoUp));
}

void PlaceholderScreen::onArrowUp(rt::Event&) { dispatchEvent(rt::Event(rt::events::COMPLETE)); }

void PlaceholderScreen::onChimeUp(rt::Event&) {
    child<rt::DisplayObject>("chime")->dispatchEvent(rt::Event(rt::events::COMPLETE));
}

void PlaceholderScreen::onEchoUp(rt::Event&) {
    dispatchEvent(CustomEvent(CustomEvent::COMPLETE, emptyData(), true));
}

}  // namespace game::placeholder
