#pragma once
// The ads' canvas on an SDL renderer: rectangles and triangles through SDL's geometry, words
// through the text painter's textures, pictures through textures kept while they are the same.

#include <SDL_render.h>

#include <memory>
#include <vector>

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
    void drawPixels(const backend::Pixels& pixels, int x, int y, int w, int h) override;
    // The renderer lost its textures.
    void forget() { kept_.clear(); }

private:
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    struct Kept {
        std::uint64_t version;
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    };

    SDL_Renderer* renderer_;
    TextPainter& text_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<Kept> kept_;  // the latest last
};

}  // namespace sdl
