#pragma once
// The ads' canvas on an SDL renderer: rectangles and triangles through SDL's geometry, words
// through the text painter's textures.

#include <SDL_render.h>

#include "backends/common/Canvas.hpp"
#include "backends/sdl/TextPainter.hpp"

namespace sdl {

class RendererCanvas : public backend::Canvas {
public:
    RendererCanvas(SDL_Renderer* renderer, TextPainter& text) : renderer_(renderer), text_(text) {}

    void fillRect(int x, int y, int w, int h, backend::Colour colour) override;
    void fillTriangles(const std::vector<backend::Vertex>& points, const std::vector<int>& indices,
                       backend::Colour colour) override;
    bool hasFont() const override { return text_.hasFont(); }
    int measureText(const std::string& text, int pixelHeight) override { return text_.measure(text, pixelHeight); }
    void drawText(const std::string& text, int pixelHeight, backend::Colour colour, int cx, int cy) override;

private:
    SDL_Renderer* renderer_;
    TextPainter& text_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace sdl
