#pragma once
// Pictures made in code for the render tests: the renderer reads the decoded rasters that the
// library caches, so no package or decoder is involved.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

#include "runtime/loading/Library.hpp"

namespace rt::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;  // premultiplied, as in a raster
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Straight-alpha colour to premultiplied.
Rgba premul(int r, int g, int b, int a);

std::shared_ptr<Raster> solidRaster(int width, int height, Rgba colour);
// `texel(i, j)` gives the premultiplied colour of each texel.
std::shared_ptr<Raster> makeRaster(int width, int height,
                                   const std::function<Rgba(int, int)>& texel);
// Random premultiplied texels (colour never above alpha), a fixed sequence for a seed.
std::shared_ptr<Raster> noiseRaster(int width, int height, unsigned seed, bool opaque);

// A picture over `bounds` with the given 1x and 2x rasters (either may be null).
ImageDef makePicture(Rect bounds, std::shared_ptr<Raster> at1x, std::shared_ptr<Raster> at2x);

Rgba pixelAt(const Raster& r, int x, int y);
void setPixel(Raster& r, int x, int y, Rgba c);

}  // namespace rt::test
