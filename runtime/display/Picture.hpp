#pragma once
// A picture from a package, placed on the display tree. It draws, counts for bounds and hit
// tests, but is never the target of pointer events itself.

#include <cmath>
#include <memory>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/loading/Library.hpp"

namespace rt {

class Picture : public DisplayObject {
public:
    Picture(std::shared_ptr<const Library> library, int imageIndex)
        : library_(std::move(library)), image_(&library_->images.at(imageIndex)) {}

    const ImageDef& image() const { return *image_; }
    Rect ownBounds() const override { return image_->bounds; }

    void draw(DrawList& out, const Matrix& m, double alpha) const override {
        // Filled in place: an item built aside and copied in stalls on its own stores.
        DrawItem& item = out.emplace_back();
        item.image = image_;
        item.transform = m;
        item.alpha = alpha;
    }
    bool covers(Point p, const Matrix& m) const override {
        // Squeezed to a line or a point (a scale of 0 on the way down), it covers nothing.
        const double det = m.determinant();
        if (det == 0 || !std::isfinite(det)) return false;
        Point local = m.inverted().apply(p);
        return image_->bounds.contains(local.x, local.y) && image_->alphaAt(local.x, local.y) > 0;
    }
    Hit hitTest(Point p, const Matrix& m) override { return {covers(p, m), nullptr}; }

private:
    std::shared_ptr<const Library> library_;  // keeps the picture's pixels alive
    const ImageDef* image_;
};

}  // namespace rt
