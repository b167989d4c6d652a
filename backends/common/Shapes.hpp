#pragma once
// Flat filled shapes for the house advertisements, as triangles on a canvas, their edges
// smoothed like the rest of the art (a translucent colour is filled without smoothing).

#include "backends/common/Canvas.hpp"

namespace backend {

void fillRoundedRect(Canvas& c, float x, float y, float w, float h, float radius, Colour colour);
void fillCircle(Canvas& c, float cx, float cy, float radius, Colour colour);
// A ring between two radii, from the top clockwise over `fraction` (0..1) of the turn.
void fillArc(Canvas& c, float cx, float cy, float inner, float outer, double fraction, Colour colour);
// A straight stroke `width` wide with square ends.
void fillStroke(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour);

}  // namespace backend
