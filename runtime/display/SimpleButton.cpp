#include "runtime/display/SimpleButton.hpp"

#include "runtime/Runtime.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Picture.hpp"

namespace rt {

SimpleButton::SimpleButton(std::shared_ptr<const Library> library, int symbolIndex) {
    const SymbolDef& def = library->symbols.at(symbolIndex);
    for (int i = 0; i < 4; ++i) {
        states_[i] = make<Sprite>();
        if (i >= int(def.frames.size())) continue;
        for (const Placement& p : def.frames[i].children) {
            std::shared_ptr<DisplayObject> obj;
            if (p.kind == Placement::Kind::Picture)
                obj = make<Picture>(library, int(p.ref));
            else if (Runtime* r = Runtime::current())
                obj = r->symbols().instantiate(library, int(p.ref));
            else
                obj = make<MovieClip>(library, int(p.ref));
            obj->setName(p.name);
            obj->setX(p.x);
            obj->setY(p.y);
            obj->setScaleX(p.scaleX);
            obj->setScaleY(p.scaleY);
            obj->setRotation(p.rotation);
            obj->setAlpha(p.alpha);
            states_[i]->addChild(obj);
        }
    }
}

const DisplayObjectContainer& SimpleButton::hitArea() const {
    return states_[3]->numChildren() ? *states_[3] : *states_[0];
}

void SimpleButton::draw(DrawList& out, const Matrix& m, double alpha) const {
    states_[int(look_ == Look::Hit ? Look::Up : look_)]->draw(out, m, alpha);
}

bool SimpleButton::covers(Point p, const Matrix& m) const { return hitArea().covers(p, m); }

DisplayObject::Hit SimpleButton::hitTest(Point p, const Matrix& m) {
    if (!covers(p, m)) return {};
    return {true, mouseEnabled() ? this : nullptr};
}

void SimpleButton::accumulateBounds(const Matrix& toSpace, Rect& acc) const {
    states_[int(look_ == Look::Hit ? Look::Up : look_)]->accumulateBounds(toSpace, acc);
}

}  // namespace rt
