/*
 * Turns a draw list into flat float records, in list order. An item passes the cheap checks first,
 * then gets its slot from the atlas, which may pack and upload the picture on the way, and only
 * then is its record written. A skipped item leaves no gap in `out`.
 */
#include "backends/web/Quads.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

namespace web {

namespace {
// A zero determinant means the matrix flattens the picture to a line or a point.
bool drawable(const rt::Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty) && m.determinant() != 0;
}
}  // namespace

void buildQuads(const rt::DrawList& list, int density, Atlas& atlas, std::vector<float>& out,
                const std::function<void(const rt::ImageDef&, const char* why)>& bad) {
    out.clear();
    for (const rt::DrawItem& item : list) {
        // Written as !(alpha > 0) so that a NaN alpha is skipped too; the bounds test below does
        // the same.
        if (!item.image || !(item.alpha > 0) || !drawable(item.transform)) continue;
        const rt::Rect& b = item.image->bounds;
        if (!(b.width > 0 && b.height > 0)) continue;
        AtlasSlot s;
        try {
            // Decoding can throw here; catching it per item keeps the rest of the frame.
            s = atlas.slot(*item.image, density);
        } catch (const std::exception& e) {
            if (bad) bad(*item.image, e.what());
            continue;
        }
        if (s.page < 0) continue;
        const rt::Matrix& m = item.transform;
        float q[kQuadFloats];
        q[kQuadPage] = float(s.page);
        q[kQuadAlpha] = float(std::min(item.alpha, 1.0));
        const float matrix[] = {float(m.a), float(m.b), float(m.c), float(m.d), float(m.tx), float(m.ty)};
        const float bounds[] = {float(b.x), float(b.y), float(b.width), float(b.height)};
        const float texels[] = {float(s.x), float(s.y), float(s.w), float(s.h)};
        std::copy(std::begin(matrix), std::end(matrix), q + kQuadMatrix);
        std::copy(std::begin(bounds), std::end(bounds), q + kQuadBounds);
        std::copy(std::begin(texels), std::end(texels), q + kQuadTexels);
        // Records lie end to end, so three quads make 48 floats.
        out.insert(out.end(), q, q + kQuadFloats);
    }
}

}  // namespace web
