/*
 * Builds each shape as a list of points and sends it to the renderer as triangles in one call.
 * Rounded rectangles, circles and strokes are convex outlines filled by one shared fan, while the
 * ring is a strip of its own because its hole rules the fan out. Curves are split into more
 * segments as the radius grows.
 */
#include "backends/sdl/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sdl {

namespace {
constexpr float kPi = 3.14159265358979f;

// A convex outline filled as a fan around its first point.
void fillConvex(SDL_Renderer* r, const std::vector<SDL_FPoint>& outline, SDL_Color color) {
    // Fewer than three points enclose nothing, and the size_t subtraction below would wrap round.
    if (outline.size() < 3) return;
    std::vector<SDL_Vertex> v;
    v.reserve(outline.size());
    for (const SDL_FPoint& p : outline) v.push_back({p, color, {0, 0}});
    std::vector<int> idx;
    idx.reserve((outline.size() - 2) * 3);
    // Four points give the triangles 0,1,2 and 0,2,3: always two fewer than there are points.
    for (int i = 1; i + 1 < int(outline.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

// Steps for a quarter turn: radius 10 gives 5, raised to 6; radius 60 gives 30; radius 200 gives
// 100, held to 48.
int segmentsFor(float radius) { return std::clamp(int(radius / 2), 6, 48); }
}  // namespace

void fillRoundedRect(SDL_Renderer* r, float x, float y, float w, float h, float radius, SDL_Color color) {
    // A radius over half the shorter side would make the corners overlap; at exactly half, the
    // ends become semicircles.
    radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    const int n = segmentsFor(radius);
    const float cx[4] = {x + w - radius, x + w - radius, x + radius, x + radius};
    const float cy[4] = {y + radius, y + h - radius, y + h - radius, y + radius};
    std::vector<SDL_FPoint> outline;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= n; ++i) {
            // Corner 0, top right, runs from -90 to 0 degrees and corner 1 from 0 to 90. The
            // straight sides come from joining one corner's last point to the next one's first.
            float a = (corner - 1 + float(i) / n) * kPi / 2;  // from the top edge clockwise
            outline.push_back({cx[corner] + radius * std::cos(a), cy[corner] + radius * std::sin(a)});
        }
    fillConvex(r, outline, color);
}

void fillCircle(SDL_Renderer* r, float cx, float cy, float radius, SDL_Color color) {
    const int n = segmentsFor(radius) * 4;
    std::vector<SDL_FPoint> outline;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / n;
        outline.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    fillConvex(r, outline, color);
}

void fillArc(SDL_Renderer* r, float cx, float cy, float inner, float outer, double fraction, SDL_Color color) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Radius 40 and a fraction of 0.25 give 20 * 4 * 0.25 = 20 steps. At least one step is kept,
    // as the angle below divides by n.
    const int n = std::max(1, int(segmentsFor(outer) * 4 * fraction));
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (int i = 0; i <= n; ++i) {
        float a = -kPi / 2 + float(2 * kPi * fraction * i / n);
        v.push_back({{cx + inner * std::cos(a), cy + inner * std::sin(a)}, color, {0, 0}});
        v.push_back({{cx + outer * std::cos(a), cy + outer * std::sin(a)}, color, {0, 0}});
        // Each step after the first joins its inner and outer points to the previous pair: at i =
        // 1 the triangles are 0,1,3 and 0,3,2.
        if (i > 0) {
            int k = 2 * i;
            idx.insert(idx.end(), {k - 2, k - 1, k + 1, k - 2, k + 1, k});
        }
    }
    SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void fillStroke(SDL_Renderer* r, float x0, float y0, float x1, float y1, float width, SDL_Color color) {
    float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // A stroke without length has no direction, and the next line would divide by zero.
    if (len <= 0) return;
    // The normal, half the width long: from (0,0) to (10,0) at width 4 it is (0,2), so the corners
    // lie at y = 2 and y = -2.
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    fillConvex(r, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, color);
}

}  // namespace sdl
