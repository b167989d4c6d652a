/*
 * Keeps the ordered child list of a tree node and carries bounds, drawing, hit tests and stage
 * notices down the subtree. Index 0 is painted first and hit tested last, so the last child lies
 * on top. An edit changes the list, the child's parent_ and the ancestors' busy counts together,
 * then marks the cached hit bounds stale; the next hit test or bounds request rebuilds them.
 * Handlers run after an insertion but before a removal, and they may change the tree themselves,
 * so the code looks at the list again after them.
 */
#include "runtime/display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/Stage.hpp"

namespace rt {

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere outlive the container and must not keep a pointer to it. No removal
    // events are sent here.
    for (auto& c : children()) c->parent_ = nullptr;
}

const DisplayObjectContainer::Children& DisplayObjectContainer::children() const {
    static const Children none;
    return children_ ? *children_ : none;
}

// Makes the list private before an edit. It may replace the list, so iterators taken from
// children() earlier must not be used on the result.
DisplayObjectContainer::Children& DisplayObjectContainer::editChildren() {
    if (!children_)
        children_ = std::make_shared<Children>();
    else if (children_.use_count() > 1)
        children_ = std::make_shared<Children>(*children_);  // a snapshot keeps the old list
    return *children_;
}

std::string DisplayObjectContainer::describe() const {
    return name().empty() ? std::string("a container") : "'" + name() + "'";
}

void broadcastToSubtree(DisplayObject& top, const char* type) {
    // Collect first: handlers may change the tree while the notification runs.
    std::vector<std::shared_ptr<DisplayObject>> all;
    std::vector<DisplayObject*> stack{&top};
    while (!stack.empty()) {
        DisplayObject* o = stack.back();
        stack.pop_back();
        all.push_back(o->shared());
        // Pushing in reverse makes the first child come off the stack first. A top holding A, with
        // a child a1, and then B is notified as top, A, a1, B.
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
            for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) stack.push_back(it->get());
    }
    for (auto& o : all) o->dispatchEvent(Event(type));
}

DisplayObject& DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    int top = numChildren();
    // A child already here does not make the list longer: with three children its top index is 2,
    // not 3.
    if (child && child->parent_ == this) top -= 1;
    return addChildAt(std::move(child), top);
}

DisplayObject& DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) throw NullReferenceError("addChild: no child given");
    // A cycle would make every walk along parent_ endless.
    if (child.get() == this ||
        (dynamic_cast<DisplayObjectContainer*>(child.get()) &&
         static_cast<DisplayObjectContainer*>(child.get())->contains(*this)))
        throw ArgumentError("addChild: an object cannot contain itself");
    // A child that is already here is only reordered, with no removed or added events.
    if (child->parent_ == this) {
        setChildIndex(*child, index);
        return *child;
    }
    // Checked before the old parent lets go, so a bad index leaves the child where it was.
    if (index < 0 || index > numChildren()) throw RangeError("addChildAt: index out of range");
    if (child->parent_) child->parent_->removeChild(*child);
    if (index > numChildren()) index = numChildren();  // the old parent may have been us meanwhile
    DisplayObject& added = *child;
    Children& kids = editChildren();
    kids.insert(kids.begin() + index, std::move(child));
    added.parent_ = this;
    // The busy count climbs through parent_, so this has to follow the line above. Handlers run
    // last, when list, pointer and counts agree.
    if (added.timelineBusy()) added.busyChanged(true);
    hitBoundsChanged();
    notifyAdded(added);
    return added;
}

void DisplayObjectContainer::notifyAdded(DisplayObject& child) {
    // A handler may remove the child and drop its last other reference.
    std::shared_ptr<DisplayObject> keep = child.shared();
    child.dispatchEvent(Event(events::ADDED, true));
    // The child may have been moved by the first event, so its parent is tested again before the
    // stage notice goes out.
    if (child.parent_ == this && stage()) broadcastToSubtree(child, events::ADDED_TO_STAGE);
}

// Called while the child is still attached, so the event can still find its ancestors and stage()
// still answers for the place it is leaving.
void DisplayObjectContainer::notifyRemoved(DisplayObject& child) {
    child.dispatchEvent(Event(events::REMOVED, true));
    if (stage()) broadcastToSubtree(child, events::REMOVED_FROM_STAGE);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject& child) {
    int i = getChildIndex(child);
    if (i < 0) throw ArgumentError("removeChild: the object is not a child of " + describe());
    return removeChildAt(i);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) throw RangeError("removeChildAt: index out of range");
    std::shared_ptr<DisplayObject> child = children()[std::size_t(index)];
    notifyRemoved(*child);
    // Handlers may have moved it meanwhile; remove it from wherever it still is here.
    auto it = std::find(children().begin(), children().end(), child);
    if (it != children().end()) {
        // The position is kept as a number because editChildren() may copy the list, which would
        // leave the iterator pointing into the old one.
        const auto at = it - children().begin();
        Children& kids = editChildren();
        kids.erase(kids.begin() + at);
        // Must come before parent_ is cleared: without a parent the climb does nothing, and the
        // ancestors would stay counted as busy.
        if (child->timelineBusy()) child->busyChanged(false);
        child->parent_ = nullptr;
        hitBoundsChanged();
    }
    return child;
}

// An object counts as containing itself.
bool DisplayObjectContainer::contains(const DisplayObject& o) const {
    for (const DisplayObject* p = &o; p; p = p->parent()) if (p == this) return true;
    return false;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) throw RangeError("getChildAt: index out of range");
    return children()[std::size_t(index)];
}

// Looks at direct children only; of several with the same name, the lowest in the list is
// returned.
std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& n) const {
    for (auto& c : children()) if (c->name() == n) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject& child) const {
    const Children& kids = children();
    for (std::size_t i = 0; i < kids.size(); ++i) if (kids[i].get() == &child) return int(i);
    return -1;
}

// `index` is the place in the finished list: moving A to 2 in A, B, C gives B, C, A. The hit
// bounds stay valid because a union does not depend on order.
void DisplayObjectContainer::setChildIndex(DisplayObject& child, int index) {
    int from = getChildIndex(child);
    if (from < 0) throw ArgumentError("setChildIndex: the object is not a child of " + describe());
    if (index < 0 || index >= numChildren()) throw RangeError("setChildIndex: index out of range");
    Children& kids = editChildren();
    std::shared_ptr<DisplayObject> keep = kids[std::size_t(from)];
    kids.erase(kids.begin() + from);
    kids.insert(kids.begin() + index, std::move(keep));
}

void DisplayObjectContainer::accumulateBounds(const Matrix& toSpace, Rect& acc) const {
    DisplayObject::accumulateBounds(toSpace, acc);
    for (auto& c : children()) c->accumulateBounds(toSpace * c->localMatrix(), acc);
}

void DisplayObjectContainer::draw(DrawList& out, const Matrix& m, double alpha) const {
    // `m` and `alpha` already include this container. Alpha multiplies on the way down, so 0.5
    // inside 0.5 paints at 0.25, and a hidden or fully transparent child drops its whole subtree.
    for (auto& c : children()) {
        if (!c->visible() || c->alpha() <= 0) continue;
        c->draw(out, m * c->localMatrix(), alpha * c->alpha());
    }
}

void DisplayObjectContainer::hitBoundsChanged() {
    // The climb stops at the first stale container. This relies on a refresh asking the children
    // for their bounds first, so that no valid container sits above a stale one.
    for (DisplayObjectContainer* c = this; c && c->hitBoundsValid_; c = c->parent_) c->hitBoundsValid_ = false;
}

// Hidden children are included, so showing or hiding one does not make the bounds stale.
void DisplayObjectContainer::updateHitBounds() const {
    Rect acc;
    bool bounded = true;
    for (auto& c : children()) {
        Rect own;
        c->boundedInParent_ = c->hitBounds(own);
        c->boundsInParent_ = c->localMatrix().mapRect(own);
        // One child without finite bounds makes the whole container unbounded, but its siblings
        // keep their own rectangles and can still be passed over.
        if (!c->boundedInParent_ || !std::isfinite(c->boundsInParent_.x) || !std::isfinite(c->boundsInParent_.y) ||
            !std::isfinite(c->boundsInParent_.width) || !std::isfinite(c->boundsInParent_.height))
            c->boundedInParent_ = bounded = false;
        else
            acc = acc.united(c->boundsInParent_);
    }
    hitBounds_ = acc;
    hitBounded_ = bounded;
    hitBoundsValid_ = true;
}

bool DisplayObjectContainer::hitBounds(Rect& out) const {
    if (!hitBoundsValid_) updateHitBounds();
    out = hitBounds_;
    return hitBounded_;
}

namespace {
// Whether a point may lie in a rectangle, with a margin for the rounding that separates
// this test from the exact one each picture makes.
bool mayContain(const Rect& r, Point p) {
    // For a 200 by 100 rectangle at (100, 50) the margin is 0.000451. Letting a near miss through
    // costs one visit, while a wrong refusal would lose a hit.
    const double margin = 1e-6 * (1 + std::abs(r.x) + std::abs(r.y) + r.width + r.height);
    return p.x >= r.x - margin && p.x <= r.right() + margin && p.y >= r.y - margin && p.y <= r.bottom() + margin;
}
}  // namespace

DisplayObject::Hit DisplayObjectContainer::hitTest(Point p, const Matrix& m) {
    if (!hitBoundsValid_) updateHitBounds();
    // Children whose hit bounds miss the point are passed over unvisited; where the point has
    // no finite place in this container's space, every child is tried.
    const double det = m.determinant();
    const Point local = m.inverted().apply(p);
    // The determinant is tested as well because a singular matrix inverts to all zeros, which
    // would give a finite but meaningless local point.
    const bool skip = det != 0 && std::isfinite(det) && std::isfinite(local.x) && std::isfinite(local.y);
    const Children& kids = children();  // a hit test runs no handler, so the list stays
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject& c = **it;
        if (!c.visible()) continue;
        if (skip && c.boundedInParent_ && !mayContain(c.boundsInParent_, local)) continue;
        Hit h = c.hitTest(p, m * c.localMatrix());
        if (!h.hit) continue;
        // With the target cleared, the hit goes to this container below, if it takes mouse input.
        if (!mouseChildren_) h.target = nullptr;  // nothing inside may be the target
        if (h.target) return h;
        if (mouseEnabled()) return {true, this};
        // Neither we nor what was hit take input here: the point passes through to what lies below.
    }
    return {};
}

}  // namespace rt

namespace rt {
bool DisplayObjectContainer::covers(Point p, const Matrix& m) const {
    // Any one covering child is enough, so order does not matter. Alpha is not looked at here,
    // unlike in draw().
    for (auto& c : children())
        if (c->visible() && c->covers(p, m * c->localMatrix())) return true;
    return false;
}
}  // namespace rt
