/*
 * Draws straight into the RGBA bytes of a raster that the caller owns and has already sized. The
 * two fill methods clip to the raster and hand each covered pixel to blend, which mixes by alpha;
 * drawPixels instead replaces the destination with the resampled colour. Both paths leave the
 * pixels they touch at alpha 255.
 */
#pragma once
// A canvas on an opaque raster in memory, for pictures of the whole output as a device shows
// it: rectangles and triangles blended over what is there, pictures stretched bilinearly, as
// a window's or a page's canvas does, and no typeface (the ads' words are left out).

#include <algorithm>
#include <cmath>

#include "backends/common/Canvas.hpp"
#include "runtime/loading/Library.hpp"

namespace fixture {

class RasterCanvas : public backend::Canvas {
public:
    // Keeps only a reference, so the raster must outlive the canvas.
    explicit RasterCanvas(rt::Raster& out) : out_(out) {}

    void fillRect(int x, int y, int w, int h, backend::Colour c) override {
        for (int py = std::max(0, y); py < std::min(out_.height, y + h); ++py)
            for (int px = std::max(0, x); px < std::min(out_.width, x + w); ++px) blend(px, py, c);
    }
    // Takes the indices in threes and ignores one or two left over. A pixel is covered when its
    // centre lies inside the triangle or on an edge.
    void fillTriangles(const std::vector<backend::Vertex>& p, const std::vector<int>& indices,
                       backend::Colour c) override {
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const backend::Vertex &a = p[std::size_t(indices[i])], &b = p[std::size_t(indices[i + 1])],
                                  &d = p[std::size_t(indices[i + 2])];
            // Twice the signed area of the triangle u, v, (x, y); the sign tells on which side of
            // the line the point lies. With u (0,0), v (4,0) and point (0,4) it is 16.
            auto side = [](const backend::Vertex& u, const backend::Vertex& v, float x, float y) {
                return (v.x - u.x) * (y - u.y) - (v.y - u.y) * (x - u.x);
            };
            const float area = side(a, b, d.x, d.y);
            // A flat triangle covers nothing, and its zero area would be the divisor below.
            if (area == 0) continue;
            const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, d.x}))));
            const int x1 = std::min(out_.width - 1, int(std::ceil(std::max({a.x, b.x, d.x}))));
            const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, d.y}))));
            const int y1 = std::min(out_.height - 1, int(std::ceil(std::max({a.y, b.y, d.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                    // Dividing by the area makes the signs independent of winding: inside a
                    // triangle of either direction all three quotients are positive.
                    const float s0 = side(a, b, cx, cy) / area, s1 = side(b, d, cx, cy) / area,
                                s2 = side(d, a, cx, cy) / area;
                    if (s0 >= 0 && s1 >= 0 && s2 >= 0) blend(x, y, c);
                }
        }
    }
    bool hasFont() const override { return false; }
    int measureText(const std::string&, int) override { return 0; }
    void drawText(const std::string&, int, backend::Colour, int, int) override {}
    void drawPixels(const backend::Pixels& pixels, int x, int y, int w, int h) override {
        // Clamping repeats the edge texels, so the samples one step outside the picture stay
        // readable.
        auto texel = [&](int tx, int ty, int c) {
            tx = std::clamp(tx, 0, pixels.width - 1);
            ty = std::clamp(ty, 0, pixels.height - 1);
            return float(
                pixels.rgba[(std::size_t(ty) * std::size_t(pixels.width) + std::size_t(tx)) * 4 + std::size_t(c)]);
        };
        for (int py = std::max(0, y); py < std::min(out_.height, y + h); ++py) {
            // Maps pixel centres to texel centres. Stretching 2 rows to 4, the second output row
            // gives 1.5 * 2 / 4 - 0.5 = 0.25: three quarters of row 0 and one quarter of row 1.
            const float sy = (float(py - y) + 0.5f) * float(pixels.height) / float(h) - 0.5f;
            // The first rows can give a negative sy; floor, unlike a cast, turns -0.25 into -1 and
            // keeps fy within 0 to 1.
            const int ty = int(std::floor(sy));
            const float fy = sy - float(ty);
            for (int px = std::max(0, x); px < std::min(out_.width, x + w); ++px) {
                const float sx = (float(px - x) + 0.5f) * float(pixels.width) / float(w) - 0.5f;
                const int tx = int(std::floor(sx));
                const float fx = sx - float(tx);
                std::uint8_t* o = at(px, py);
                for (int c = 0; c < 3; ++c) {
                    const float top = texel(tx, ty, c) * (1 - fx) + texel(tx + 1, ty, c) * fx;
                    const float bottom = texel(tx, ty + 1, c) * (1 - fx) + texel(tx + 1, ty + 1, c) * fx;
                    o[c] = std::uint8_t(std::lround(top * (1 - fy) + bottom * fy));
                }
                o[3] = 255;
            }
        }
    }

private:
    // Does no bounds check; callers clip first.
    std::uint8_t* at(int x, int y) {
        return &out_.rgba[(std::size_t(y) * std::size_t(out_.width) + std::size_t(x)) * 4];
    }
    // Adding 127 rounds the division to nearest: 200 at alpha 128 over 100 gives 38427 / 255 =
    // 150. Alpha 0 keeps the old colour and 255 replaces it exactly.
    void blend(int x, int y, backend::Colour c) {
        std::uint8_t* o = at(x, y);
        const int a = c.a;
        o[0] = std::uint8_t((c.r * a + o[0] * (255 - a) + 127) / 255);
        o[1] = std::uint8_t((c.g * a + o[1] * (255 - a) + 127) / 255);
        o[2] = std::uint8_t((c.b * a + o[2] * (255 - a) + 127) / 255);
        o[3] = 255;
    }

    rt::Raster& out_;
};

}  // namespace fixture
