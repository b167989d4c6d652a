/*
 * Finds which parts of the stage must be repainted between two draw lists. Items shared at the
 * start and end of both lists are set aside, and each differing item in between gives a rectangle
 * in output pixels, at its old place and at its new one. Rectangles that touch are merged, and too
 * many become one. The result depends only on the arguments.
 */
#include "backends/common/ChangedAreas.hpp"

#include <algorithm>
#include <cmath>

namespace backend {

namespace {
// Filtering reaches a pixel past a picture's edge; antialiased edges a little more.
constexpr int kMargin = 2;

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool touches(const PixelRect& a, const PixelRect& b) {
    // Shared edges count as touching: areas spanning 0 to 10 and 10 to 15 across are joined if
    // their rows meet too.
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

PixelRect areaOf(const rt::DrawItem& item, const Layout& l) {
    // An item without a picture gives an empty area, which the caller drops.
    if (!item.image) return {};
    rt::Rect r = item.transform.mapRect(item.image->bounds);
    double x0 = l.stage.x + r.x * l.scaleX(), y0 = l.stage.y + r.y * l.scaleY();
    double x1 = l.stage.x + r.right() * l.scaleX(), y1 = l.stage.y + r.bottom() * l.scaleY();
    // Infinity or NaN gives no usable edge, and converting NaN to an int is undefined, so the
    // whole stage is repainted.
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return l.stage;
    // Clamped before the conversion: a picture far off the stage must not overflow an int.
    auto clampX = [&](double v) { return std::clamp(v, double(l.stage.x - kMargin), double(l.stage.x + l.stage.w + kMargin)); };
    auto clampY = [&](double v) { return std::clamp(v, double(l.stage.y - kMargin), double(l.stage.y + l.stage.h + kMargin)); };
    // Rounded outward before the margin is added: edges at 10.4 and 20.2 become 8 and 23. The cut
    // to the stage comes last, so the margin never reaches outside it.
    int ix0 = int(std::floor(clampX(x0))) - kMargin, iy0 = int(std::floor(clampY(y0))) - kMargin;
    int ix1 = int(std::ceil(clampX(x1))) + kMargin, iy1 = int(std::ceil(clampY(y1))) + kMargin;
    return intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, l.stage);
}
}  // namespace

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Areas that only share an edge have no pixel in common and give the empty rectangle.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool sameItem(const rt::DrawItem& a, const rt::DrawItem& b) {
    const rt::Matrix &m = a.transform, &n = b.transform;
    // Exact comparison on purpose of repainting: the slightest move or fade counts as a change.
    return a.image == b.image && a.alpha == b.alpha && m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d &&
           m.tx == n.tx && m.ty == n.ty;
}

bool sameFrame(const rt::DrawList& a, const rt::DrawList& b) {
    // The sizes are compared first because std::equal walks the second list by the length of the
    // first.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameItem);
}

std::vector<PixelRect> changedAreas(const rt::DrawList& before, const rt::DrawList& after, const Layout& layout,
                                    std::size_t maxAreas) {
    std::vector<PixelRect> areas;
    auto add = [&](const rt::DrawItem& item) {
        PixelRect r = areaOf(item, layout);
        if (r.w > 0 && r.h > 0) areas.push_back(r);
    };
    // Items keep their order: what both frames share at the start and at the end is
    // unchanged, so an item that appears or goes does not mark everything above it.
    std::size_t prefix = 0, suffix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && sameItem(before[prefix], after[prefix])) ++prefix;
    // The suffix may not reach into the prefix, or one item would be counted twice. From [A] to
    // [A, A] the prefix is 1 and the suffix must stay 0, which leaves the second A as new.
    while (suffix < shorter - prefix &&
           sameItem(before[before.size() - 1 - suffix], after[after.size() - 1 - suffix]))
        ++suffix;
    const std::size_t endBefore = before.size() - suffix, endAfter = after.size() - suffix;
    // From A B C to A X B C the prefix is 1 and the suffix 2, so only X is marked. Inside the
    // middle part items are paired by position alone.
    for (std::size_t i = prefix; i < std::max(endBefore, endAfter); ++i) {
        bool inBefore = i < endBefore, inAfter = i < endAfter;
        if (inBefore && inAfter && sameItem(before[i], after[i])) continue;
        if (inBefore) add(before[i]);
        if (inAfter) add(after[i]);
    }
    // Merge until no two touch: each pixel is then painted once.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j)
                if (touches(areas[i], areas[j])) {
                    // The joined rectangle may touch one that was already passed over, so the
                    // search starts again from the beginning. Each round removes one area, so it
                    // ends.
                    areas[i] = unite(areas[i], areas[j]);
                    areas.erase(areas.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
    }
    // With no areas this test cannot pass, so front() has something to return. The single
    // rectangle may cover pixels that did not change.
    if (areas.size() > maxAreas) {
        PixelRect all = areas.front();
        for (const PixelRect& r : areas) all = unite(all, r);
        areas = {all};
    }
    return areas;
}

}  // namespace backend
