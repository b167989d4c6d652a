#pragma once
// An editor button: up, over and down looks, and a hit area (the hit look, or the up look
// when the hit look is empty). The runtime switches the looks as the pointer moves.

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/loading/Library.hpp"

namespace rt {

class SimpleButton : public InteractiveObject {
public:
    enum class Look { Up = 0, Over = 1, Down = 2, Hit = 3 };

    SimpleButton(std::shared_ptr<const Library> library, int symbolIndex);

    Look look() const { return look_; }
    // Going down plays the sounds of the down look, as the editor placed them.
    void setLook(Look l);
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }
    const DisplayObjectContainer& state(Look l) const { return *states_[int(l)]; }

    void draw(DrawList& out, const Matrix& m, double alpha) const override;
    Hit hitTest(Point stagePoint, const Matrix& concatenated) override;
    bool covers(Point stagePoint, const Matrix& concatenated) const override;
    void accumulateBounds(const Matrix& toSpace, Rect& acc) const override;
    // The looks live outside the display tree, where their changes are not followed.
    bool hitBounds(Rect&) const override { return false; }

private:
    const DisplayObjectContainer& hitArea() const;
    std::shared_ptr<const Library> library_;
    const SymbolDef* symbol_;
    std::shared_ptr<Sprite> states_[4];
    Look look_ = Look::Up;
    bool useHandCursor_ = true;
};

}  // namespace rt
