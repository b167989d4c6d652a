#include "backends/common/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace backend {

namespace {
constexpr float kPi = 3.14159265358979f;

// Edges are smoothed with three bands, each a third of a pixel wide, across the last half
// pixel inside and the first half pixel outside the true edge, painted at the coverage a
// pixel centred in that band would have. The solid part stops half a pixel inside.
struct Band {
    float from, to, coverage;
};
constexpr Band kEdgeBands[3] = {{-0.5f, -1 / 6.0f, 5 / 6.0f}, {-1 / 6.0f, 1 / 6.0f, 0.5f}, {1 / 6.0f, 0.5f, 1 / 6.0f}};

Colour faded(Colour c, float coverage) {
    c.a = std::uint8_t(std::lround(c.a * coverage));
    return c;
}

// A convex outline filled as a fan around its first point.
void fillConvex(Canvas& c, const std::vector<Vertex>& outline, Colour colour) {
    if (outline.size() < 3) return;
    std::vector<int> idx;
    idx.reserve((outline.size() - 2) * 3);
    for (int i = 1; i + 1 < int(outline.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    c.fillTriangles(outline, idx, colour);
}

// The convex outline moved outwards by `d` (inwards when negative), each corner along the
// mean of its edges' normals, so that both edges move by `d`.
std::vector<Vertex> offsetConvex(const std::vector<Vertex>& outline, float d) {
    const int n = int(outline.size());
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Vertex &a = outline[std::size_t(i)], &b = outline[std::size_t((i + 1) % n)];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    const float side = area > 0 ? 1.0f : -1.0f;  // outward normal of (dx, dy) is side * (dy, -dx)
    auto normal = [&](const Vertex& a, const Vertex& b) {
        float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        return len > 0 ? Vertex{side * dy / len, -side * dx / len} : Vertex{0, 0};
    };
    std::vector<Vertex> out(outline.size());
    for (int i = 0; i < n; ++i) {
        const Vertex& prev = outline[std::size_t((i + n - 1) % n)];
        const Vertex& here = outline[std::size_t(i)];
        const Vertex& next = outline[std::size_t((i + 1) % n)];
        Vertex n1 = normal(prev, here), n2 = normal(here, next);
        float mx = n1.x + n2.x, my = n1.y + n2.y, dot = (mx * n2.x + my * n2.y);
        float k = dot > 0.1f ? d / dot : d;
        out[std::size_t(i)] = {here.x + mx * k, here.y + my * k};
    }
    return out;
}

// The band between two outlines of the same corners.
void fillBetween(Canvas& c, const std::vector<Vertex>& inner, const std::vector<Vertex>& outer, Colour colour) {
    const int n = int(inner.size());
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(2 * inner.size());
    for (int i = 0; i < n; ++i) {
        v.push_back(inner[std::size_t(i)]);
        v.push_back(outer[std::size_t(i)]);
    }
    for (int i = 0; i < n; ++i) {
        int a = 2 * i, b = 2 * ((i + 1) % n);
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    c.fillTriangles(v, idx, colour);
}

// A convex outline with smoothed edges (a translucent colour is filled plainly).
void fillConvexSmooth(Canvas& c, const std::vector<Vertex>& outline, Colour colour) {
    if (outline.size() < 3) return;
    if (colour.a < 255) return fillConvex(c, outline, colour);
    fillConvex(c, offsetConvex(outline, kEdgeBands[0].from), colour);
    for (const Band& band : kEdgeBands)
        fillBetween(c, offsetConvex(outline, band.from), offsetConvex(outline, band.to), faded(colour, band.coverage));
}

int segmentsFor(float radius) { return std::clamp(int(radius / 2), 6, 48); }

// A ring between two radii over `fraction` of the turn from the top, with square ends.
void fillRingPart(Canvas& c, float cx, float cy, float inner, float outer, double fraction, int n, Colour colour) {
    if (outer <= inner) return;
    std::vector<Vertex> v;
    std::vector<int> idx;
    for (int i = 0; i <= n; ++i) {
        float a = -kPi / 2 + float(2 * kPi * fraction * i / n);
        v.push_back({cx + inner * std::cos(a), cy + inner * std::sin(a)});
        v.push_back({cx + outer * std::cos(a), cy + outer * std::sin(a)});
        if (i > 0) {
            int k = 2 * i;
            idx.insert(idx.end(), {k - 2, k - 1, k + 1, k - 2, k + 1, k});
        }
    }
    c.fillTriangles(v, idx, colour);
}
}  // namespace

void fillRoundedRect(Canvas& c, float x, float y, float w, float h, float radius, Colour colour) {
    radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    const int n = segmentsFor(radius);
    const float cx[4] = {x + w - radius, x + w - radius, x + radius, x + radius};
    const float cy[4] = {y + radius, y + h - radius, y + h - radius, y + radius};
    std::vector<Vertex> outline;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= n; ++i) {
            float a = (corner - 1 + float(i) / n) * kPi / 2;  // from the top edge clockwise
            outline.push_back({cx[corner] + radius * std::cos(a), cy[corner] + radius * std::sin(a)});
        }
    fillConvexSmooth(c, outline, colour);
}

void fillCircle(Canvas& c, float cx, float cy, float radius, Colour colour) {
    const int n = segmentsFor(radius) * 4;
    std::vector<Vertex> outline;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / n;
        outline.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    fillConvexSmooth(c, outline, colour);
}

void fillArc(Canvas& c, float cx, float cy, float inner, float outer, double fraction, Colour colour) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int n = std::max(1, int(segmentsFor(outer) * 4 * fraction));
    if (colour.a < 255) return fillRingPart(c, cx, cy, inner, outer, fraction, n, colour);
    // Both round edges smoothed; the two ends are cut square.
    fillRingPart(c, cx, cy, inner - kEdgeBands[0].from, outer + kEdgeBands[0].from, fraction, n, colour);
    for (const Band& band : kEdgeBands) {
        Colour faint = faded(colour, band.coverage);
        fillRingPart(c, cx, cy, outer + band.from, outer + band.to, fraction, n, faint);
        fillRingPart(c, cx, cy, inner - band.to, inner - band.from, fraction, n, faint);
    }
}

void fillStroke(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour) {
    float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    if (len <= 0) return;
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    fillConvexSmooth(c, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, colour);
}

}  // namespace backend
