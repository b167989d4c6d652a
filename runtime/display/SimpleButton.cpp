/*
 * Builds one sprite for each of the four looks from the symbol's first four frames, then draws and
 * measures the sprite of the current look. Pointer tests go to hitArea instead, whatever look is
 * showing. Each call is passed on with the button's own matrix.
 */
#include "runtime/display/SimpleButton.hpp"

#include "runtime/display/MovieClip.hpp"
#include "runtime/media/Sound.hpp"

namespace rt {

SimpleButton::SimpleButton(std::shared_ptr<const Library> library, int symbolIndex)
    : library_(std::move(library)), symbol_(&library_->symbols.at(symbolIndex)) {
    const SymbolDef& def = *symbol_;
    for (int i = 0; i < 4; ++i) {
        states_[i] = make<Sprite>();
        // A symbol with fewer than four frames leaves empty sprites for the rest, so states_ has
        // no null entry.
        if (i >= int(def.frames.size())) continue;
        for (const Placement& p : def.frames[i].children) states_[i]->addChild(makeEditorChild(library_, p));
    }
}

void SimpleButton::setLook(Look l) {
    // Setting Down again while already down does not repeat the sounds.
    bool pressing = l == Look::Down && look_ != Look::Down;
    look_ = l;
    std::size_t down = std::size_t(Look::Down);
    if (pressing && down < symbol_->frames.size() && !symbol_->frames[down].sounds.empty() && inView())
        for (std::uint32_t s : symbol_->frames[down].sounds) Sound(library_, int(s)).play();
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
    // A disabled button still reports a hit, but names no target.
    return {true, mouseEnabled() ? this : nullptr};
}

void SimpleButton::accumulateBounds(const Matrix& toSpace, Rect& acc) const {
    states_[int(look_ == Look::Hit ? Look::Up : look_)]->accumulateBounds(toSpace, acc);
}

}  // namespace rt
