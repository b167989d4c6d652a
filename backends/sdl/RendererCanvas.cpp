/*
 * Draws each canvas request on the renderer as soon as it is made, so later shapes cover earlier
 * ones. Rectangles and triangles share the renderer's draw state, while words go to the text
 * painter.
 */
#include "backends/sdl/RendererCanvas.hpp"

namespace sdl {

namespace {
SDL_Color sdlColour(backend::Colour c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
}  // namespace

void RendererCanvas::fillRect(int x, int y, int w, int h, backend::Colour c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(renderer_, &rect);
}

void RendererCanvas::fillTriangles(const std::vector<backend::Vertex>& points, const std::vector<int>& indices,
                                   backend::Colour colour) {
    const SDL_Color c = sdlColour(colour);
    // Kept as a member so that its memory is reused from one shape to the next.
    vertices_.clear();
    vertices_.reserve(points.size());
    for (const backend::Vertex& p : points) vertices_.push_back({{p.x, p.y}, c, {0, 0}});
    // Smoothed edges come as translucent bands, which blend over what is there.
    SDL_BlendMode before = SDL_BLENDMODE_NONE;
    // Geometry without a texture follows the renderer's draw blend mode, which fillRect uses too;
    // it is put back afterwards so that one translucent shape does not change how later rectangles
    // are drawn.
    SDL_GetRenderDrawBlendMode(renderer_, &before);
    SDL_SetRenderDrawBlendMode(renderer_, colour.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), int(vertices_.size()), indices.data(), int(indices.size()));
    SDL_SetRenderDrawBlendMode(renderer_, before);
}

void RendererCanvas::drawText(const std::string& text, int pixelHeight, backend::Colour colour, int cx, int cy) {
    text_.drawCentred(text, pixelHeight, sdlColour(colour), cx, cy);
}

}  // namespace sdl
