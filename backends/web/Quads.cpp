/*
 * Turns a frame's draw list into a flat run of floats that the page's renderers read record by
 * record. Each item passes the cheap tests first and only then is looked up in the atlas, so an
 * item that would show nothing is never decoded for it.
 */
#include "backends/web/Quads.hpp"

#include <cmath>
#include <exception>

namespace web {

namespace {
bool drawable(const rt::Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty) && m.determinant() != 0;
}
}  // namespace

void buildQuads(const rt::DrawList& list, int density, Atlas& atlas, std::vector<float>& out,
                const std::function<void(const rt::ImageDef&, const char* why)>& bad) {
    out.clear();
    for (const rt::DrawItem& item : list) {
        // Written as !(alpha > 0) so that a NaN alpha is skipped as well.
        if (!item.image || !(item.alpha > 0) || !drawable(item.transform)) continue;
        const rt::Rect& b = item.image->bounds;
        if (!(b.width > 0 && b.height > 0)) continue;
        AtlasSlot s;
        try {
            s = atlas.slot(*item.image, density);
        } catch (const std::exception& e) {
            if (bad) bad(*item.image, e.what());
            continue;
        }
        // A slot with a negative page is skipped without a call to bad.
        if (s.page < 0) continue;
        const rt::Matrix& m = item.transform;
        // The order here is the record layout kQuadFloats describes. Alpha is capped, so 1.5 goes
        // out as 1.0.
        float q[kQuadFloats] = {float(s.page), float(std::min(item.alpha, 1.0)), float(m.a), float(m.b),
                                float(m.c),    float(m.d),                        float(m.tx), float(m.ty),
                                float(b.x),    float(b.y),                        float(b.width), float(b.height),
                                float(s.x),    float(s.y),                        float(s.w), float(s.h)};
        out.insert(out.end(), q, q + kQuadFloats);
    }
}

}  // namespace web
