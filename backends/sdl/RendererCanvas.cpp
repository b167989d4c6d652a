/*
 * Draws flat shapes, words and pictures through an SDL renderer. Shapes and pictures go straight
 * to it, words to the text painter. Each picture becomes a texture when first drawn and is then
 * looked up by its version in a short list, which drawPixels fills and forget() empties.
 */
#include "backends/sdl/RendererCanvas.hpp"

#include <algorithm>

namespace sdl {

namespace {
SDL_Color sdlColour(backend::Colour c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
// Pictures painted at once (the bars around the stage): their textures are kept.
constexpr std::size_t kTexturesKept = 8;
}  // namespace

void RendererCanvas::fillRect(int x, int y, int w, int h, backend::Colour c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(renderer_, &rect);
}

void RendererCanvas::fillTriangles(const std::vector<backend::Vertex>& points, const std::vector<int>& indices,
                                   backend::Colour colour) {
    const SDL_Color c = sdlColour(colour);
    vertices_.clear();
    vertices_.reserve(points.size());
    for (const backend::Vertex& p : points) vertices_.push_back({{p.x, p.y}, c, {0, 0}});
    // Smoothed edges come as translucent bands, which blend over what is there.
    SDL_BlendMode before = SDL_BLENDMODE_NONE;
    // Geometry without a texture blends by the renderer's draw mode, so the mode is set for this
    // call and then put back: fillRect paints with whatever mode is current.
    SDL_GetRenderDrawBlendMode(renderer_, &before);
    SDL_SetRenderDrawBlendMode(renderer_, colour.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), int(vertices_.size()), indices.data(), int(indices.size()));
    SDL_SetRenderDrawBlendMode(renderer_, before);
}

void RendererCanvas::drawText(const std::string& text, int pixelHeight, backend::Colour colour, int cx, int cy) {
    text_.drawCentred(text, pixelHeight, sdlColour(colour), cx, cy);
}

void RendererCanvas::drawPixels(const backend::Pixels& pixels, int x, int y, int w, int h) {
    // The version alone identifies a picture: other pixels under a version already kept would
    // still show the old texture.
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.version == pixels.version; });
    SDL_Texture* texture = found == kept_.end() ? nullptr : found->texture.get();
    if (!texture) {
        texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
        if (!texture) return;
        SDL_UpdateTexture(texture, nullptr, pixels.rgba, pixels.width * 4);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        kept_.push_back({pixels.version, std::unique_ptr<SDL_Texture, TextureDeleter>(texture)});
        // The oldest made goes, not the least used: a ninth picture drops the first. The new one
        // is at the back, so `texture` stays valid for the copy below.
        if (kept_.size() > kTexturesKept) kept_.erase(kept_.begin());
    }
    const SDL_Rect to{x, y, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &to);
}

}  // namespace sdl
