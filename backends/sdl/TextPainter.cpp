/*
 * Turns strings into tinted textures, kept per text and pixel height. drawCentred asks entry() for
 * the texture; on a miss entry() has the face lay out coverage, stores it as the alpha of white
 * pixels and uploads that, so one texture serves text of different colours. StbFace steps through
 * the code points with the same advances and kerning when measuring and when drawing, so the box
 * it allocates fits the pen's path. entry() uses font_ unchecked and relies on drawCentred having
 * returned early without a font.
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
constexpr int kMaxPixelHeight = 512;
}  // namespace

namespace {

// The next code point of UTF-8 `s` from `i` (a bad byte is taken as itself).
int nextCodepoint(const std::string& s, std::size_t& i) {
    // Reading past the end yields 0, which is no continuation byte, so a sequence cut off by the
    // end of the string takes the bad-byte path below.
    auto b = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    unsigned c = b(i);
    int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    // The mask strips the length bits from the lead byte: for 0xC3 0xA9, extra is 1, 0xC3 & 0x1F
    // is 3, and (3 << 6) | 0x29 gives 0xE9.
    unsigned cp = extra == 0 ? c : c & (0x3fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((b(i + std::size_t(k)) & 0xc0) != 0x80) {
            // Only the lead byte is consumed, so the bytes after it are decoded afresh; i still
            // advances, which codepoints() needs to finish.
            ++i;
            return int(c);
        }
        cp = (cp << 6) | (b(i + std::size_t(k)) & 0x3f);
    }
    i += std::size_t(extra) + 1;
    return int(cp);
}

std::vector<int> codepoints(const std::string& text) {
    std::vector<int> out;
    for (std::size_t i = 0; i < text.size();) out.push_back(nextCodepoint(text, i));
    return out;
}

class StbFace : public TextFace {
public:
    bool open(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
        return offset >= 0 && stbtt_InitFont(&info_, data_.data(), offset);
    }

    int measure(const std::string& text, int px) const override {
        if (px <= 0) return 0;
        float scale = stbtt_ScaleForPixelHeight(&info_, float(px));
        std::vector<int> cps = codepoints(text);
        float x = 0;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, cps[i], &advance, &bearing);
            x += advance * scale;
            if (i + 1 < cps.size()) x += scale * stbtt_GetCodepointKernAdvance(&info_, cps[i], cps[i + 1]);
        }
        return int(std::ceil(x));
    }

    Coverage draw(const std::string& text, int px) const override {
        float scale = stbtt_ScaleForPixelHeight(&info_, float(px));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        int baseline = int(std::ceil(ascent * scale));
        Coverage out;
        // One spare column on each side, matching the pen's start at x = 1: a text measuring 40
        // gets a box 42 wide.
        out.width = measure(text, px) + 2;
        // stb gives descent as a negative number below the baseline, hence the sign. A scaled
        // ascent of 15.2 and descent of -4.3 make 16 + 5 + 1 = 22 rows.
        out.height = baseline + int(std::ceil(-descent * scale)) + 1;
        out.alpha.assign(std::size_t(out.width) * std::size_t(out.height), 0);
        std::vector<unsigned char> glyph;
        std::vector<int> cps = codepoints(text);
        float x = 1;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            int c = cps[i], advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointHMetrics(&info_, c, &advance, &bearing);
            // The fraction of the pen position goes into the rasteriser and the whole part into
            // tx: at x = 10.3 the glyph is rendered 0.3 to the right and placed from column 10.
            float shift = x - std::floor(x);
            stbtt_GetCodepointBitmapBoxSubpixel(&info_, c, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: nothing is copied, but the pen still advances below.
            if (gw > 0 && gh > 0) {
                glyph.assign(std::size_t(gw) * std::size_t(gh), 0);
                stbtt_MakeCodepointBitmapSubpixel(&info_, glyph.data(), gw, gh, gw, scale, scale, shift, 0, c);
                // Neighbouring glyphs may overlap: keep the stronger coverage of each pixel.
                for (int gy = 0; gy < gh; ++gy)
                    for (int gx = 0; gx < gw; ++gx) {
                        int tx = int(std::floor(x)) + x0 + gx, ty = baseline + y0 + gy;
                        // A glyph may reach beyond its advance or the font's ascent and descent;
                        // the overhang is cut off.
                        if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
                        unsigned char& dst = out.alpha[std::size_t(ty) * std::size_t(out.width) + std::size_t(tx)];
                        dst = std::max(dst, glyph[std::size_t(gy) * std::size_t(gw) + std::size_t(gx)]);
                    }
            }
            x += advance * scale;
            if (i + 1 < cps.size()) x += scale * stbtt_GetCodepointKernAdvance(&info_, c, cps[i + 1]);
        }
        return out;
    }

private:
    // info_ points into these bytes, so they must stay unchanged for as long as the face is used.
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
};

}  // namespace

std::unique_ptr<TextFace> comicNeueFace() {
    for (const std::string& path : fontCandidates()) {
        // A fresh face for each candidate, so a file that fails to parse leaves no state behind
        // for the next.
        auto face = std::make_unique<StbFace>();
        if (face->open(path)) return face;
    }
    return nullptr;
}

const std::vector<std::string>& fontCandidates() {
    static const std::vector<std::string> files = {
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
        "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
    };
    return files;
}

TextPainter::TextPainter(SDL_Renderer* renderer, std::string_view family, std::string_view lang)
    : renderer_(renderer), font_(family == "Comic Neue" ? comicNeueFace() : shapedFace(family, lang)) {}

TextPainter::~TextPainter() = default;

int TextPainter::measure(const std::string& text, int px) const { return font_ ? font_->measure(text, px) : 0; }

// The returned pointer lasts until the cache is cleared, by forget() or by a miss when it is full.
// Failures return null and are not cached, so the next call tries again.
TextPainter::Entry* TextPainter::entry(const std::string& text, int px) {
    auto key = std::make_pair(text, px);
    if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
    if (cache_.size() >= kMaxCachedTexts) cache_.clear();

    Coverage coverage = font_->draw(text, px);
    if (coverage.width <= 0 || coverage.height <= 0) return nullptr;
    std::vector<Uint8> rgba(coverage.alpha.size() * 4);
    for (std::size_t i = 0; i < coverage.alpha.size(); ++i) {
        // SDL's colour modulation multiplies the texture's channels, so white comes out as exactly
        // the requested colour.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage.alpha[i];
    }
    int width = coverage.width, height = coverage.height;
    Entry e;
    e.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height));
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
    // Set on each draw, because the cached texture still carries the colour and alpha of its
    // previous use.
    SDL_SetTextureColorMod(e->texture.get(), color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(e->texture.get(), color.a);
    SDL_Rect dst{cx - e->width / 2, cy - e->height / 2, e->width, e->height};
    SDL_RenderCopy(renderer_, e->texture.get(), nullptr, &dst);
}

}  // namespace sdl
