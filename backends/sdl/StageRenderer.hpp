#pragma once
// Draws the runtime's draw list through an SDL renderer: one texture per picture and
// density, made from its premultiplied raster on first use, and one affine quad per item.

#include <SDL_render.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <utility>

#include "backends/common/Layout.hpp"
#include "runtime/display/DrawList.hpp"

namespace sdl {

class StageRenderer {
public:
    // `diagnostics` hears once about each picture that cannot become a texture.
    StageRenderer(SDL_Renderer* renderer, std::ostream& diagnostics);
    StageRenderer(const StageRenderer&) = delete;
    StageRenderer& operator=(const StageRenderer&) = delete;

    // Draws `list` into the layout's stage, clipped to it (and to `area` when given), over
    // whatever is there. The renderer's clip is `area` again afterwards.
    void draw(const rt::DrawList& list, const backend::Layout& layout, const backend::PixelRect* area = nullptr);
    // Drops every texture (the renderer lost them, or the density changed).
    void forget() { textures_.clear(); }
    // Whether textures keep premultiplied alpha (false: the renderer lacks the blend mode
    // and they are converted to straight alpha).
    bool premultiplied() const { return premultiplied_; }
    std::size_t textureCount() const { return textures_.size(); }

private:
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

    SDL_Texture* texture(const rt::ImageDef& image, int density);
    Texture makeTexture(const rt::Raster& raster);

    SDL_Renderer* renderer_;
    std::ostream& diagnostics_;
    SDL_BlendMode premultipliedBlend_;
    bool premultiplied_ = true, blendChecked_ = false;
    // Keyed by picture: pictures live as long as their library, which the runtime never unloads.
    std::map<std::pair<const rt::ImageDef*, int>, Texture> textures_;
    std::set<const rt::ImageDef*> failed_;
};

// Undoes premultiplication in place, for renderers that only blend straight alpha.
void unpremultiply(std::uint8_t* rgba, std::size_t pixels);

}  // namespace sdl
