/*
 * Draws a display list onto the stage with SDL textures, in list order, so later items cover
 * earlier ones. Each item is checked, faded and placed through its own transform and then the
 * layout. Its texture is made on first use and kept per picture and density, while a picture that
 * fails is remembered and skipped from then on. The first texture made also settles whether
 * colours stay premultiplied, and both the pixels and the fading follow that answer.
 */
#include "backends/sdl/StageRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

namespace sdl {

namespace {
bool finite(const rt::Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}
// Whether the item's bounds (a pixel wider for filtering) reach into `clip`.
bool overlaps(const rt::DrawItem& item, const backend::Layout& layout, const SDL_Rect& clip) {
    rt::Rect r = item.transform.mapRect(item.image->bounds);
    rt::Point a = layout.toOutput({r.x, r.y}), b = layout.toOutput({r.right(), r.bottom()});
    // Bounds that cannot be compared count as overlapping: a needless draw is clipped, but a wrong
    // skip would leave a hole.
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) return true;
    return a.x - 1 < clip.x + clip.w && b.x + 1 > clip.x && a.y - 1 < clip.y + clip.h && b.y + 1 > clip.y;
}
}  // namespace

// Divides the colours by alpha, rounding to nearest: 64 at alpha 128 becomes (64 * 255 + 64) / 128
// = 128. Alpha 255 changes nothing and alpha 0 leaves no colour to recover. The cap catches
// channels larger than their alpha, which would overflow the byte.
void unpremultiply(std::uint8_t* p, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, p += 4) {
        unsigned a = p[3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
}

// The blend adds the source as it is to the target scaled by one minus source alpha, which is
// right only for premultiplied pixels.
StageRenderer::StageRenderer(SDL_Renderer* renderer, std::ostream& diagnostics)
    : renderer_(renderer), diagnostics_(diagnostics),
      premultipliedBlend_(SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                     SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                     SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)) {}

StageRenderer::Texture StageRenderer::makeTexture(const rt::Raster& raster) {
    // ARGB8888 is what window surfaces hold: software renderers then blit without converting.
    Texture t(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, raster.width,
                                raster.height));
    if (!t) return t;
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    // Whether the renderer supports the custom blend shows only when a texture is given it; the
    // first answer holds for all later textures.
    if (!blendChecked_) {
        blendChecked_ = true;
        premultiplied_ = SDL_SetTextureBlendMode(t.get(), premultipliedBlend_) == 0;
    }
    // A copy, because the steps below rewrite the pixels in place and the raster belongs to the
    // picture.
    std::vector<std::uint8_t> pixels = raster.rgba;
    if (premultiplied_) {
        SDL_SetTextureBlendMode(t.get(), premultipliedBlend_);
    } else {
        unpremultiply(pixels.data(), pixels.size() / 4);
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    }
    const int pitch = raster.width * 4;
    // Source and target may be the same buffer, as both formats take four bytes a pixel and share
    // one pitch.
    SDL_ConvertPixels(raster.width, raster.height, SDL_PIXELFORMAT_RGBA32, pixels.data(), pitch,
                      SDL_PIXELFORMAT_ARGB8888, pixels.data(), pitch);
    SDL_UpdateTexture(t.get(), nullptr, pixels.data(), pitch);
    return t;
}

SDL_Texture* StageRenderer::texture(const rt::ImageDef& image, int density) {
    // Pictures are known by their address, here and in the texture cache, so they must stay where
    // they are while this renderer is in use.
    if (failed_.count(&image)) return nullptr;
    try {
        // A picture packaged without a 2x raster is drawn from its 1x one.
        const rt::Raster* raster = image.usableRaster(density);
        if (raster && raster->rgba.empty() && density != 1) {
            // The density changes too, so the cache key below finds the texture already made from
            // the 1x raster, if there is one.
            density = 1;
            raster = image.usableRaster(1);
        }
        if (!raster) {  // its pixels cannot be decoded; the picture has reported that once
            failed_.insert(&image);
            return nullptr;
        }
        auto key = std::make_pair(&image, density);
        if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
        // The upload reads width * height * 4 bytes, so a shorter buffer would be read past its
        // end.
        if (raster->width <= 0 || raster->height <= 0 ||
            raster->rgba.size() != std::size_t(raster->width) * std::size_t(raster->height) * 4)
            throw std::runtime_error("the picture has no pixels");
        Texture t = makeTexture(*raster);
        if (!t) throw std::runtime_error(SDL_GetError());
        // The texture holds the 2x pixels now; hit tests read only the 1x raster.
        if (density == 2) image.decoded2x.reset();
        // The cache keeps ownership; the caller only borrows the pointer.
        return (textures_[key] = std::move(t)).get();
    } catch (const std::exception& e) {
        failed_.insert(&image);
        diagnostics_ << "turkey-dinner: picture " << image.name << " is not drawn: " << e.what() << "\n";
        return nullptr;
    }
}

void StageRenderer::draw(const rt::DrawList& list, const backend::Layout& layout, const backend::PixelRect* area) {
    SDL_Rect clip{layout.stage.x, layout.stage.y, layout.stage.w, layout.stage.h};
    SDL_Rect outer{};
    if (area) {
        outer = {area->x, area->y, area->w, area->h};
        // With no part of the stage inside the area there is nothing to draw, and the renderer's
        // clip is left as it was.
        if (!SDL_IntersectRect(&clip, &outer, &clip)) return;
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const rt::DrawItem& item : list) {
        // Written as a negation so that an alpha that is not a number is skipped as well.
        if (!item.image || !(item.alpha > 0)) continue;
        const rt::Rect& b = item.image->bounds;
        // A zero determinant flattens the picture to a line or a point, which covers nothing.
        if (!finite(item.transform) || item.transform.determinant() == 0 || !(b.width > 0 && b.height > 0)) continue;
        // An alpha of 0.5 gives 128; one below about 0.002 rounds to 0 and is skipped before any
        // texture is made for it.
        auto alpha = Uint8(std::lround(std::min(item.alpha, 1.0) * 255));
        if (alpha == 0) continue;
        if (area && !overlaps(item, layout, clip)) continue;  // cheaper than a clipped draw call
        SDL_Texture* tex = texture(*item.image, layout.density);
        if (!tex) continue;
        // Premultiplied pixels fade by scaling every channel; straight ones by alpha alone.
        SDL_Color tint = premultiplied_ ? SDL_Color{alpha, alpha, alpha, alpha} : SDL_Color{255, 255, 255, alpha};
        const rt::Matrix& m = item.transform;
        // No rotation, skew or mirroring: two opposite corners then describe the whole target.
        if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
            // Upright pictures are plain copies, which software renderers blit far faster.
            rt::Point p0 = layout.toOutput(m.apply({b.x, b.y})), p1 = layout.toOutput(m.apply({b.right(), b.bottom()}));
            SDL_FRect dst{float(p0.x), float(p0.y), float(p1.x - p0.x), float(p1.y - p0.y)};
            SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(tex, tint.a);
            SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
            continue;
        }
        // The cached texture may still carry the fade of an upright draw; here the fade travels in
        // the vertex colours.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        const rt::Point corners[4] = {{b.x, b.y}, {b.right(), b.y}, {b.right(), b.bottom()}, {b.x, b.bottom()}};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            rt::Point p = layout.toOutput(m.apply(corners[i]));
            v[i] = {{float(p.x), float(p.y)}, tint, uv[i]};
        }
        SDL_RenderGeometry(renderer_, tex, v, 4, indices, 6);
    }
    // Leaves the clip on the whole area, not just its part of the stage, so what is drawn next
    // stays inside it; without an area, clipping ends.
    SDL_RenderSetClipRect(renderer_, area ? &outer : nullptr);
}

}  // namespace sdl
