/*
 * Builds small rasters in memory and wraps them as pictures whose decoded images are already
 * filled in. The solid and noise makers both go through makeRaster, which asks a callback for each
 * texel and stores it with setPixel. Pixels are four bytes in RGBA order, row after row without
 * padding.
 */
#include "Pictures.hpp"

#include <random>

namespace rt::test {

Rgba premul(int r, int g, int b, int a) {
    // Adding 127 rounds to nearest: 255 at alpha 128 gives 32767 / 255 = 128, so full colour never
    // exceeds alpha.
    auto m = [a](int c) { return (c * a + 127) / 255; };
    return {m(r), m(g), m(b), a};
}

std::shared_ptr<Raster> makeRaster(int width, int height,
                                   const std::function<Rgba(int, int)>& texel) {
    auto r = std::make_shared<Raster>();
    r->width = width;
    r->height = height;
    r->rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    // Row by row, left to right; noiseRaster's fixed sequence depends on this order.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) setPixel(*r, i, j, texel(i, j));
    return r;
}

std::shared_ptr<Raster> solidRaster(int width, int height, Rgba colour) {
    return makeRaster(width, height, [colour](int, int) { return colour; });
}

std::shared_ptr<Raster> noiseRaster(int width, int height, unsigned seed, bool opaque) {
    std::mt19937 gen(seed);
    return makeRaster(width, height, [&](int, int) {
        int a = opaque ? 255 : int(gen() % 256);
        // The modulus a + 1 keeps colour within 0 to a. A fully transparent texel draws no colour
        // numbers.
        auto c = [&] { return a ? int(gen() % unsigned(a + 1)) : 0; };
        int r = c(), g = c(), b = c();
        return Rgba{r, g, b, a};
    });
}

ImageDef makePicture(Rect bounds, std::shared_ptr<Raster> at1x, std::shared_ptr<Raster> at2x) {
    ImageDef image;
    image.name = "test";
    image.bounds = bounds;
    // An empty cache entry would make the library decode (empty) PNG bytes; that is what a
    // picture without that density looks like.
    image.decoded1x = at1x ? std::move(at1x) : std::make_shared<Raster>();
    image.decoded2x = at2x ? std::move(at2x) : std::make_shared<Raster>();
    return image;
}

Rgba pixelAt(const Raster& r, int x, int y) {
    const std::uint8_t* p = &r.rgba[(std::size_t(y) * std::size_t(r.width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The caller keeps x and y inside the raster and channels within 0 to 255; the casts would wrap
// 256 to 0.
void setPixel(Raster& r, int x, int y, Rgba c) {
    std::uint8_t* p = &r.rgba[(std::size_t(y) * std::size_t(r.width) + std::size_t(x)) * 4];
    p[0] = std::uint8_t(c.r);
    p[1] = std::uint8_t(c.g);
    p[2] = std::uint8_t(c.b);
    p[3] = std::uint8_t(c.a);
}

}  // namespace rt::test
