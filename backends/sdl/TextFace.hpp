#pragma once
// A typeface that measures words and lays their coverage (0..255 a pixel) into a box.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sdl {

struct Coverage {
    int width = 0, height = 0;
    std::vector<unsigned char> alpha;
};

class TextFace {
public:
    virtual ~TextFace() = default;
    // Width in pixels of `text` (UTF-8) drawn `pixelHeight` tall: from the top of the
    // tallest letter to the bottom of the lowest, as the face's ascent and descent say.
    virtual int measure(const std::string& text, int pixelHeight) const = 0;
    virtual Coverage draw(const std::string& text, int pixelHeight) const = 0;
};

// Comic Neue from its file, glyph by glyph (enough for the Latin scripts it has letters for);
// nothing without the file.
std::unique_ptr<TextFace> comicNeueFace();
// `family` through fontconfig and Pango, which shape the words of language `lang` (its
// letters joined, its direction); nothing when no such face is installed.
std::unique_ptr<TextFace> shapedFace(std::string_view family, std::string_view lang);

}  // namespace sdl
