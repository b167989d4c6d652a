#include "backends/common/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace backend {

namespace {
constexpr float kPi = 3.14159265358979f;

// A convex outline filled as a fan around its first point.
void fillConvex(Canvas& c, const std::vector<Vertex>& outline, Colour colour) {
    if (outline.size() < 3) return;
    std::vector<int> idx;
    idx.reserve((outline.size() - 2) * 3);
    for (int i = 1; i + 1 < int(outline.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    c.fillTriangles(outline, idx, colour);
}

int segmentsFor(float radius) { return std::clamp(int(radius / 2), 6, 48); }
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
    fillConvex(c, outline, colour);
}

void fillCircle(Canvas& c, float cx, float cy, float radius, Colour colour) {
    const int n = segmentsFor(radius) * 4;
    std::vector<Vertex> outline;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / n;
        outline.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    fillConvex(c, outline, colour);
}

void fillArc(Canvas& c, float cx, float cy, float inner, float outer, double fraction, Colour colour) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int n = std::max(1, int(segmentsFor(outer) * 4 * fraction));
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

void fillStroke(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour) {
    float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    if (len <= 0) return;
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    fillConvex(c, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, colour);
}

}  // namespace backend
