/*
 * Gives a tree node its placement, geometry queries and event hooks, all built on the bare parent_
 * pointer. A placement change only marks the local matrix stale, to be rebuilt at the next read,
 * and voids the hit bounds cached above it. Geometry queries multiply local matrices up to the
 * root and, where another space is asked for, come back down through an inverse. Changes in
 * timeline work climb the same chain as counter updates, so a tick can pass over idle subtrees. An
 * object listening for frames is also entered in the runtime's frame list, which it must leave
 * before it dies.
 */
#include "runtime/display/DisplayObject.hpp"

#include <cmath>

#include "runtime/Runtime.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/loading/Loader.hpp"

namespace rt {

namespace {
std::size_t g_live = 0;
}

DisplayObject::DisplayObject() : loaderInfo_(LoaderInfo::constructing()) { ++g_live; }

DisplayObject::~DisplayObject() {
    --g_live;
    // The frame list was handed a bare pointer, so it must be dropped here. The object may outlive
    // the runtime, hence the test.
    if (Runtime* r = Runtime::current()) r->frameListeners().remove(this);
}

std::size_t DisplayObject::liveCount() { return g_live; }

void DisplayObject::setRotation(double degrees) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, 540 becomes 180, and -180 becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    rotation_ = r;
    placementChanged();
}

// The object's own hit bounds stay valid because they are in its own coordinates; only those from
// the parent upwards depend on where it sits.
void DisplayObject::placementChanged() {
    localValid_ = false;
    if (parent_) parent_->hitBoundsChanged();
}

void DisplayObject::busyChanged(bool busy) {
    for (DisplayObject* o = this; o->parent_; o = o->parent_) {
        DisplayObject& p = *o->parent_;
        const bool was = p.timelineBusy();
        if (busy)
            ++p.busyChildren_;
        else
            --p.busyChildren_;
        // An ancestor that was busy already, say going from one busy child to two, is counted by
        // its own parent, so counting on would count it twice.
        if (p.timelineBusy() == was) return;
    }
}

void DisplayObject::setVisible(bool v) {
    bool appearing = v && !visible_;
    visible_ = v;
    if (appearing && inView()) cameIntoView();
}

bool DisplayObject::inView() const {
    const DisplayObject* o = this;
    for (; o->parent_; o = o->parent_)
        if (!o->visible_) return false;
    return o->visible_ && dynamic_cast<const Stage*>(o);
}

void DisplayObject::cameIntoView() {
    DisplayObjectContainer* c = asContainer();
    if (!c) return;
    std::vector<std::shared_ptr<DisplayObject>> kids = c->children();  // a replay may change the tree
    // An earlier child's replay may have moved or hidden this one, so both are tested again.
    for (auto& k : kids)
        if (k->parent() == c && k->visible()) k->cameIntoView();
}

void DisplayObject::setAlpha(double a) { alpha_ = a < 0 ? 0 : a > 1 ? 1 : a; }

// The object's own scale counts: content 10 wide with scaleX 2 gives 20.
double DisplayObject::width() const { return getBounds(parent_).width; }
double DisplayObject::height() const { return getBounds(parent_).height; }

Stage* DisplayObject::stage() const {
    const DisplayObject* top = root();
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(top));
}

Stage& DisplayObject::requireStage() const {
    Stage* s = stage();
    if (!s) throw NullReferenceError("Cannot access the stage: " + (name_.empty() ? std::string("object") : name_) + " is not on the display tree");
    return *s;
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::shared_ptr<LoaderInfo> DisplayObject::loaderInfo() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (o->loaderInfo_) return o->loaderInfo_;
    return nullptr;
}

const Matrix& DisplayObject::localMatrix() const {
    if (!localValid_) {
        local_ = Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_);
        localValid_ = true;
    }
    return local_;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    // The parent's matrix goes on the left so that the child's applies first: x 10 inside a parent
    // at x 5 with scaleX 2 lands at 25.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

void DisplayObject::accumulateBounds(const Matrix& toSpace, Rect& acc) const {
    acc = acc.united(toSpace.mapRect(ownBounds()));
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Matrix toSpace = concatenatedMatrix();
    // Both objects need the same root for this to mean anything. A `space` with zero scale has no
    // inverse, and the result is an empty rectangle at the origin.
    if (space) toSpace = space->concatenatedMatrix().inverted() * toSpace;
    Rect acc;
    accumulateBounds(toSpace, acc);
    if (acc.isEmpty()) {
        Point o = toSpace.apply({0, 0});  // an empty object has its origin as bounds
        return {o.x, o.y, 0, 0};
    }
    return acc;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

void DisplayObject::draw(DrawList&, const Matrix&, double) const {}

DisplayObject::Hit DisplayObject::hitTest(Point, const Matrix&) { return {}; }

// Ancestors' visibility is not looked at, only this object's and, through covers(), that of what
// lies below.
bool DisplayObject::hitTestPoint(double stageX, double stageY) const {
    return visible_ && covers({stageX, stageY}, concatenatedMatrix());
}

bool DisplayObject::covers(Point, const Matrix&) const { return false; }

void DisplayObject::collectAncestors(std::vector<std::shared_ptr<EventDispatcher>>& out) const {
    std::size_t depth = 0;
    for (const DisplayObject* p = parent_; p; p = p->parent_) ++depth;
    out.reserve(out.size() + depth);  // one allocation, not one for each doubling
    for (DisplayObjectContainer* p = parent_; p; p = p->parent_) {
        // The strong references keep the ancestors alive while handlers run. One that no
        // shared_ptr owns, or that is being destroyed, is left out.
        std::shared_ptr<DisplayObject> strong = p->weak_from_this().lock();
        if (strong) out.push_back(std::move(strong));
    }
}

void DisplayObject::listenersChanged(const std::string& type, bool present) {
    if (type != events::ENTER_FRAME) return;
    if (Runtime* r = Runtime::current()) {
        if (present)
            r->frameListeners().add(this);
        else
            r->frameListeners().remove(this);
    }
}

std::shared_ptr<EventDispatcher> DisplayObject::keepAlive() {
    try {
        return shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return nullptr;  // not shared-owned
    }
}

}  // namespace rt
