/*
 * Extends the container's hit test so that it always hits, with the stage as target when no other
 * is found.
 */
#include "runtime/display/Stage.hpp"

#include "runtime/time/Time.hpp"

namespace rt {

int Stage::frameRate() const { return kFrameRate; }

DisplayObject::Hit Stage::hitTest(Point p, const Matrix& m) {
    Hit h = DisplayObjectContainer::hitTest(p, m);
    if (!h.target) h.target = this;
    h.hit = true;
    return h;
}

}  // namespace rt
