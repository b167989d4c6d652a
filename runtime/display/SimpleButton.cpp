#include "runtime/display/SimpleButton.hpp"

#include "runtime/display/MovieClip.hpp"

namespace rt {

SimpleButton::SimpleButton(std::shared_ptr<const Library> library, int symbolIndex) {
    const SymbolDef& def = library->symbols.at(symbolIndex);
    for (int i = 0; i < 4; ++i) {
        states_[i] = make<Sprite>();
        if (i >= int(def.frames.size())) continue;
        for (const Placement& p : def.frames[i].children) states_[i]->addChild(makeEditorChild(library, p));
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
