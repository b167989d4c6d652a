#pragma once
// A rectangle of whole output pixels: the layout's banner and stage, the areas a frame
// changed, the part of a frame to paint.

namespace backend {

// Columns x to x+w-1, rows y to y+h-1.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace backend
