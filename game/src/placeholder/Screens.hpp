#pragma once
// Stand-ins for the screens of a play-through until the real ones are built: each has
// the screen's symbol name and keeps the screen contract (created with no arguments, set up
// on its first added-to-stage, "complete" on itself when its arrow is released). Their
// `chime` sends a "complete" from a child, and their `echo` a second "completedEvent", so
// that the frame's handling of both can be seen.

#include "runtime/display/MovieClip.hpp"

namespace game::placeholder {

class PlaceholderScreen : public rt::MovieClip {
public:
    explicit PlaceholderScreen(const char* symbol);

private:
    void onAddedToStage(rt::Event& e);
    void onArrowUp(rt::Event& e);
    void onChimeUp(rt::Event& e);
    void onEchoUp(rt::Event& e);
};

// Their symbols carry the real screens' class names, so paths find them by those names.
struct ScreenKitchen : PlaceholderScreen {
    ScreenKitchen() : PlaceholderScreen("PlaceholderKitchen") {}
};

}  // namespace game::placeholder
