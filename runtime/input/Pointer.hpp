#pragma once
// Routes the device pointer to the display tree: press, release, click (press and release on
// the same object), over/out (bubbling) and roll-over/roll-out (each object entered or left),
// with the target found by hit test, topmost first.

#include <memory>
#include <vector>

#include "runtime/core/Geometry.hpp"

namespace rt {

class DisplayObject;
class Stage;

class Pointer {
public:
    explicit Pointer(Stage& stage) : stage_(stage) {}

    void move(double x, double y);
    void down();
    void up();
    void leave();  // the pointer leaves the stage
    // Re-checks what is under a pointer that did not move (the tree changed under it).
    void refresh();

    Point position() const { return pos_; }
    bool isDown() const { return down_; }
    bool onStage() const { return onStage_; }
    // The object under the pointer that takes pointer input (the stage when nothing else).
    std::shared_ptr<DisplayObject> targetAt(Point p) const;

private:
    void updateOver(const std::shared_ptr<DisplayObject>& now);
    void send(DisplayObject& target, const char* type, bool bubbles);

    Stage& stage_;
    Point pos_;
    bool down_ = false, onStage_ = false;
    std::weak_ptr<DisplayObject> over_, pressed_;
    // The object under the pointer and its ancestors as they were when it came under it, so
    // that objects removed since still get their roll-out.
    std::vector<std::weak_ptr<DisplayObject>> overChain_;
};

}  // namespace rt
