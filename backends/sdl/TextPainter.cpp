/*
 * Finds the first usable font, then turns strings into white textures whose alpha is the glyph
 * coverage, and tints them when they are drawn. drawCentred() asks entry() for the texture, and
 * entry() sizes its bitmap with measure(), so both must advance the pen in the same way. Textures
 * are cached by text and size, not by colour. Without a font, measuring gives 0 and drawing does
 * nothing.
 */
#include "backends/sdl/TextPainter.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sdl {

namespace {
// Text and sizes change only when the window does; a small cache holds a whole layout.
constexpr std::size_t kMaxCachedTexts = 32;
// Checked in drawCentred() before anything is rasterised, which bounds the height of the bitmaps;
// measure() accepts larger sizes.
constexpr int kMaxPixelHeight = 512;
}  // namespace

// stbtt_fontinfo points into the file's bytes rather than copying them, so the two are kept
// together and `data` must not change after the font is initialised.
struct TextPainter::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

const std::vector<std::string>& fontCandidates() {
    static const std::vector<std::string> files = {
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
        "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
    };
    return files;
}

TextPainter::TextPainter(SDL_Renderer* renderer) : renderer_(renderer) {
    for (const std::string& path : fontCandidates()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        auto font = std::make_unique<Font>();
        font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
        // A file that opens but does not parse is passed over like a missing one, and the next
        // candidate is tried.
        if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) continue;
        font_ = std::move(font);
        break;
    }
}

// Defined here because destroying font_ needs the complete Font, which the header only declares.
TextPainter::~TextPainter() = default;

int TextPainter::measure(const std::string& text, int px) const {
    if (!font_ || px <= 0) return 0;
    float scale = stbtt_ScaleForPixelHeight(&font_->info, float(px));
    float x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        // Each byte is taken as one code point; the unsigned cast keeps bytes from 128 up from
        // turning negative.
        auto c = static_cast<unsigned char>(text[i]);
        stbtt_GetCodepointHMetrics(&font_->info, c, &advance, &bearing);
        x += advance * scale;
        if (i + 1 < text.size())
            x += scale * stbtt_GetCodepointKernAdvance(&font_->info, c, static_cast<unsigned char>(text[i + 1]));
    }
    return int(std::ceil(x));
}

TextPainter::Entry* TextPainter::entry(const std::string& text, int px) {
    auto key = std::make_pair(text, px);
    if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
    // Emptying the cache destroys its textures and ends the life of Entry pointers handed out
    // earlier, so a caller should use its pointer before asking for another entry.
    if (cache_.size() >= kMaxCachedTexts) cache_.clear();

    const stbtt_fontinfo& info = font_->info;
    float scale = stbtt_ScaleForPixelHeight(&info, float(px));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    int baseline = int(std::ceil(ascent * scale));
    // The descent is negative, hence the minus. A scaled ascent of 14.2 and descent of -3.6 give
    // baseline 15 and height 15 + 4 + 1 = 20. The 2 extra columns leave one on either side, which
    // is why the pen starts at x = 1.
    int width = measure(text, px) + 2, height = baseline + int(std::ceil(-descent * scale)) + 1;
    std::vector<unsigned char> coverage(std::size_t(width) * std::size_t(height), 0), glyph;

    float x = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        // The fraction of the pen position goes into the rasteriser and the whole part into the
        // column: at x = 7.25 the glyph is shaped for a shift of 0.25 and placed from column 7 +
        // x0.
        float shift = x - std::floor(x);
        stbtt_GetCodepointBitmapBoxSubpixel(&info, c, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0) {
            glyph.assign(std::size_t(gw) * std::size_t(gh), 0);
            stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, scale, scale, shift, 0, c);
            // Neighbouring glyphs may overlap: keep the stronger coverage of each pixel.
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    int tx = int(std::floor(x)) + x0 + gx, ty = baseline + y0 + gy;
                    if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
                    unsigned char& dst = coverage[std::size_t(ty) * std::size_t(width) + std::size_t(tx)];
                    dst = std::max(dst, glyph[std::size_t(gy) * std::size_t(gw) + std::size_t(gx)]);
                }
        }
        x += advance * scale;
        if (i + 1 < text.size())
            x += scale * stbtt_GetCodepointKernAdvance(&info, c, static_cast<unsigned char>(text[i + 1]));
    }

    std::vector<Uint8> rgba(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        // White lets the colour modulation at draw time produce the exact colour asked for.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    Entry e;
    e.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height));
    // A failure is not cached, so the next draw of this text tries again.
    if (!e.texture) return nullptr;
    SDL_UpdateTexture(e.texture.get(), nullptr, rgba.data(), width * 4);
    SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    e.width = width;
    e.height = height;
    return &(cache_[key] = std::move(e));
}

void TextPainter::drawCentred(const std::string& text, int px, SDL_Color color, int cx, int cy) {
    if (!font_ || px <= 0 || px > kMaxPixelHeight || text.empty()) return;
    Entry* e = entry(text, px);
    if (!e) return;
    // One texture serves every colour of the same text and size, so the tint is set anew on each
    // draw.
    SDL_SetTextureColorMod(e->texture.get(), color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(e->texture.get(), color.a);
    SDL_Rect dst{cx - e->width / 2, cy - e->height / 2, e->width, e->height};
    SDL_RenderCopy(renderer_, e->texture.get(), nullptr, &dst);
}

}  // namespace sdl
