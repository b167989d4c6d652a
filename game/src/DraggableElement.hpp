#pragma once
// An object the player carries: a press picks it up, it follows the pointer on every frame
// tick while carried, and reset() snaps it back to its reset point and home depth. What a
// drop means is left to the screen that owns it.

#include "runtime/core/Geometry.hpp"
#include "runtime/display/MovieClip.hpp"

namespace game {

class DraggableElement : public rt::MovieClip {
public:
    // Takes the symbol that the runtime is creating for this class; made by code it is empty.
    DraggableElement();

    // A press picks the item up only while this is set.
    bool draggable = false;
    // Set while the item is attached to the pointer; a release leaves it set.
    bool isDragging = false;
    // Where reset() puts the item.
    rt::Point initPos;

    void enable();
    void disable();
    void show();
    void hide();
    // Back to the reset point, then to the home depth; a depth that cannot be taken is traced.
    void reset();
    void setResetPoint(rt::Point p);
    rt::Point getInitPos() const { return initPos; }
    // Home depth := the current place among the parent's children.
    void setIndex();

private:
    void onAddedToStage(rt::Event& e);
    void onMouseDown(rt::Event& e);
    void onMouseUp(rt::Event& e);
    void onEnterFrame(rt::Event& e);

    int index_ = 0;
};

// The soft, friendly "not here" a screen plays when a carried item is let go where it does not
// land (it stays in hand, as before).
void notHere();

}  // namespace game
