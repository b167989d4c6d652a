#pragma once
// Display objects with ordered children (index 0 at the bottom) that take pointer input.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

// An object that can be the target of pointer events.
class InteractiveObject : public DisplayObject {
public:
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool isInteractive() const override { return true; }

private:
    bool mouseEnabled_ = true;
};

class DisplayObjectContainer : public InteractiveObject {
public:
    ~DisplayObjectContainer() override;

    using Children = std::vector<std::shared_ptr<DisplayObject>>;
    int numChildren() const { return int(children().size()); }
    const Children& children() const;
    // The children as they are now, kept as they are by later changes, which copy the list
    // only while a snapshot is held. Null when there are none.
    std::shared_ptr<const Children> childrenSnapshot() const { return children_; }

    // Adds at the top (or at `index`); a child that has another parent leaves it first.
    // The child is taken by value: the caller's pointer may sit in the children of the parent
    // that the child is about to leave.
    DisplayObject& addChild(std::shared_ptr<DisplayObject> child);
    DisplayObject& addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Removing something that is not a child is an error, as it is for the runtime we mirror.
    std::shared_ptr<DisplayObject> removeChild(DisplayObject& child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    bool contains(const DisplayObject& o) const;  // itself or a descendant

    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // The first child with that name, or nullptr.
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // Typed look-up; a missing or mistyped child is an error naming it.
    template <class T>
    std::shared_ptr<T> child(const std::string& name) const {
        auto c = std::dynamic_pointer_cast<T>(getChildByName(name));
        if (!c) throw NullReferenceError(describe() + " has no child '" + name + "' of the expected kind");
        return c;
    }
    int getChildIndex(const DisplayObject& child) const;
    void setChildIndex(DisplayObject& child, int index);

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }

    DisplayObjectContainer* asContainer() override { return this; }
    void draw(DrawList& out, const Matrix& m, double alpha) const override;
    Hit hitTest(Point stagePoint, const Matrix& concatenated) override;
    bool covers(Point stagePoint, const Matrix& concatenated) const override;

    std::string describe() const;
    void accumulateBounds(const Matrix& toSpace, Rect& acc) const override;
    bool hitBounds(Rect& out) const override;
    // A child moved, came or went, or changed inside: these hit bounds and every enclosing
    // one are made again when next needed.
    void hitBoundsChanged();

private:
    void notifyAdded(DisplayObject& child);
    void notifyRemoved(DisplayObject& child);
    void updateHitBounds() const;
    Children& editChildren();
    std::shared_ptr<Children> children_;  // null while there are none
    // The union of the children's hit bounds, and each child's own, reused until one changes.
    // While these are valid so are those of every container below.
    mutable Rect hitBounds_;
    mutable bool hitBoundsValid_ = false, hitBounded_ = false;
    bool mouseChildren_ = true, buttonMode_ = false;
};

// A container for content made by code (the runtime's plain sprite).
class Sprite : public DisplayObjectContainer {};

// Sends an event to an object and all its descendants, parents first (used for the
// added-to-stage and removed-from-stage notifications).
void broadcastToSubtree(DisplayObject& top, const char* type);

}  // namespace rt
