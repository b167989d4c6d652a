#pragma once
// The game's own pointer: follows the system pointer on every frame tick, stays on top of its
// parent's children, lets all pointer input through, and can be hidden and shown.

#include "runtime/display/MovieClip.hpp"

namespace game {

class CursorClass : public rt::MovieClip {
public:
    CursorClass();
    void hide();
    void show();

private:
    void onAddedToStage(rt::Event& e);
    void onEnterFrame(rt::Event& e);
};

}  // namespace game
