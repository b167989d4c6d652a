#pragma once
// Words for the house advertisements and the grown-up check, rasterised once per text and size
// into a texture: in the game's typeface (Comic Neue, from the system's fonts), or for a
// language whose letters it lacks in that language's face, shaped and ordered by Pango
// (Arabic joins its letters and runs right to left).

#include <SDL_render.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/sdl/TextFace.hpp"

namespace sdl {

class TextPainter {
public:
    // Words of language `lang` in the face `family`. Without the font the painter draws
    // nothing (hasFont() is false).
    explicit TextPainter(SDL_Renderer* renderer, std::string_view family = "Comic Neue", std::string_view lang = "en");
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool hasFont() const { return font_ != nullptr; }
    // Width in pixels of `text` drawn `pixelHeight` tall.
    int measure(const std::string& text, int pixelHeight) const;
    // Draws `text` `pixelHeight` tall with its box centred on (cx, cy).
    void drawCentred(const std::string& text, int pixelHeight, SDL_Color color, int cx, int cy);
    // Drops every texture (the renderer lost them).
    void forget() { cache_.clear(); }

private:
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    struct Entry {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        int width = 0, height = 0;
    };
    Entry* entry(const std::string& text, int pixelHeight);

    SDL_Renderer* renderer_;
    std::unique_ptr<TextFace> font_;
    std::map<std::pair<std::string, int>, Entry> cache_;
};

// The typeface files tried for Comic Neue, first found wins.
const std::vector<std::string>& fontCandidates();

}  // namespace sdl
