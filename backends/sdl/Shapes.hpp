#pragma once
// Flat filled shapes for the house advertisements, as triangles through SDL_RenderGeometry.

#include <SDL_render.h>

namespace sdl {

void fillRoundedRect(SDL_Renderer* r, float x, float y, float w, float h, float radius, SDL_Color color);
void fillCircle(SDL_Renderer* r, float cx, float cy, float radius, SDL_Color color);
// A ring between two radii, from the top clockwise over `fraction` (0..1) of the turn.
void fillArc(SDL_Renderer* r, float cx, float cy, float inner, float outer, double fraction, SDL_Color color);
// A straight stroke `width` wide with square ends.
void fillStroke(SDL_Renderer* r, float x0, float y0, float x1, float y1, float width, SDL_Color color);

}  // namespace sdl
