#pragma once
// The root of the display tree: 800x480 stage units, the pointer position on it.

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {

class Stage : public DisplayObjectContainer {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 480;

    int stageWidth() const { return kWidth; }
    int stageHeight() const { return kHeight; }
    int frameRate() const;
    double mouseX() const { return mouse_.x; }
    double mouseY() const { return mouse_.y; }
    void setPointer(Point p) { mouse_ = p; }

    // The stage takes what nothing else under the pointer takes.
    Hit hitTest(Point stagePoint, const Matrix& concatenated) override;

private:
    Point mouse_;
};

}  // namespace rt
