#pragma once
// The base of everything on the display tree: placement, visibility, alpha, name, parent, and
// the geometry queries (bounds in any object's coordinates, point conversion, overlap).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Geometry.hpp"
#include "runtime/display/DrawList.hpp"
#include "runtime/events/EventDispatcher.hpp"

namespace rt {

class DisplayObjectContainer;
class Stage;
class LoaderInfo;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) {
        x_ = v;
        placementChanged();
    }
    void setY(double v) {
        y_ = v;
        placementChanged();
    }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v) {
        scaleX_ = v;
        placementChanged();
    }
    void setScaleY(double v) {
        scaleY_ = v;
        placementChanged();
    }
    double rotation() const { return rotation_; }
    void setRotation(double degrees);  // kept within (-180, 180]
    bool visible() const { return visible_; }
    // Showing an object that was hidden, while it is on the stage, tells its shown subtree
    // that it came into view (clips marked to replay on showing start again).
    void setVisible(bool v);
    double alpha() const { return alpha_; }
    void setAlpha(double a);  // clamped to 0..1

    // On the stage, and shown along with every ancestor: what the player can see and hear.
    bool inView() const;

    // Size of the bounds in the parent's coordinates.
    double width() const;
    double height() const;

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or nullptr when it is not on the display tree.
    Stage* stage() const;
    // Like stage(), but an absent stage is an error.
    Stage& requireStage() const;
    // The topmost ancestor (the object itself when it has no parent).
    const DisplayObject* root() const;
    // The load information of the module this object belongs to (own, or the nearest
    // ancestor's); nullptr when there is none.
    std::shared_ptr<LoaderInfo> loaderInfo() const;
    void setLoaderInfo(std::shared_ptr<LoaderInfo> info) { loaderInfo_ = std::move(info); }

    // Local placement (scale, rotation, translation) and the concatenation up to the root.
    const Matrix& localMatrix() const;
    Matrix concatenatedMatrix() const;

    // Bounds of this object and all its descendants (shown or not) in the coordinates of
    // `space` (nullptr: the root's, which are the stage's when on stage).
    Rect getBounds(const DisplayObject* space) const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // True when the bounds of the two objects overlap in stage coordinates.
    bool hitTestObject(const DisplayObject& other) const;

    // Adds the bounds of this subtree, mapped by `toSpace`, to `acc`.
    virtual void accumulateBounds(const Matrix& toSpace, Rect& acc) const;
    // Content bounds in own coordinates, children excluded.
    virtual Rect ownBounds() const { return {}; }
    // Appends what this object shows to the draw list (only called when visible).
    virtual void draw(DrawList& out, const Matrix& m, double alpha) const;

    // The timeline phase of a tick for this object alone (clips advance; others do nothing).
    // The tick calls it only while timelineActive() says there is something to do.
    virtual void advanceTimeline() {}
    bool timelineActive() const { return timelineActive_; }
    // How many children have timeline work in their subtrees: the tick walks only into those.
    std::uint32_t busyChildren() const { return busyChildren_; }
    // This object or something below it has timeline work.
    bool timelineBusy() const { return timelineActive_ || busyChildren_; }
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    // This object, or a hidden ancestor, has just been shown and it is now in view.
    virtual void cameIntoView();

    // Whether the object can be the target of pointer events (pictures cannot).
    virtual bool isInteractive() const { return false; }

    // Pointer hit test at a stage point. `hit`: some picture of this subtree is under the
    // point; `target`: the object that receives the pointer event, if any (a picture's hit is
    // claimed by its nearest container that takes mouse input).
    struct Hit {
        bool hit = false;
        DisplayObject* target = nullptr;
    };
    virtual Hit hitTest(Point stagePoint, const Matrix& concatenated);
    // True when a shown picture of this subtree covers the stage point, whatever the mouse
    // switches say.
    bool hitTestPoint(double stageX, double stageY) const;
    virtual bool covers(Point stagePoint, const Matrix& concatenated) const;
    // Where a hit test can find anything in this subtree, in own coordinates: false when that
    // cannot be bounded (what is hit lies outside the tree, as a button's hit look does).
    virtual bool hitBounds(Rect& out) const {
        out = ownBounds();
        return true;
    }

    std::shared_ptr<DisplayObject> shared() { return shared_from_this(); }

    // Display objects alive on this thread right now; leak checks compare it over time.
    static std::size_t liveCount();

protected:
    // Objects with a timeline say whenever advanceTimeline() gets, or runs out of, work.
    void setTimelineActive(bool v) {
        if (v == timelineActive_) return;
        const bool was = timelineBusy();
        timelineActive_ = v;
        if (timelineBusy() != was) busyChanged(!was);
    }
    void collectAncestors(std::vector<std::shared_ptr<EventDispatcher>>& out) const override;
    void listenersChanged(const std::string& type, bool present) override;
    std::shared_ptr<EventDispatcher> keepAlive() override;

private:
    friend class DisplayObjectContainer;
    // The placement changed: the local matrix is made again, the parent's hit bounds too.
    void placementChanged();
    // As the parent sees it, this subtree got (`busy`) or lost timeline work: the ancestors'
    // counts follow, as far up as their own state turns.
    void busyChanged(bool busy);

    // What every tick and draw reads comes first, next to the object's header.
    DisplayObjectContainer* parent_ = nullptr;  // set and cleared by the parent that owns us
    bool visible_ = true;
    bool timelineActive_ = false;
    mutable bool localValid_ = true;  // the identity placement is already in local_
    bool boundedInParent_ = false;
    std::uint32_t busyChildren_ = 0;  // kept with the children by DisplayObjectContainer
    double alpha_ = 1;
    // Kept by the parent with its hit bounds: this subtree's hit bounds in the parent's space.
    Rect boundsInParent_;
    mutable Matrix local_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    std::string name_;
    std::shared_ptr<LoaderInfo> loaderInfo_;
};

// Makes a display object owned by a shared_ptr, as every display object must be.
template <class T, class... A>
std::shared_ptr<T> make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
}

}  // namespace rt
