#pragma once
// Pictures with words must be set in Comic Neue (or, for a word of a language it does not
// cover, in the font that language's catalogue names): every font-family an SVG declares has
// to name it first, and the font must really be installed and hold every character (otherwise
// the text would silently come out in some fallback face).

#include <string>
#include <vector>

namespace assetc {

struct FontIssue {
    int line;
    std::string message;
};

std::vector<FontIssue> checkFontFamilies(const std::string& svg);

// Whether the SVG has text elements at all.
bool hasText(const std::string& svg);

// Empty when fontconfig resolves the family to an installed face of that family; otherwise
// what is wrong.
std::string fontInstallProblem(const std::string& family);

// Empty when the bold face of `family` is installed and has a glyph for every character of
// `text` (UTF-8); otherwise what is wrong, naming the characters it lacks. Without the check a
// missing glyph comes out in whatever fallback face fontconfig finds, or as a box.
std::string missingGlyphs(const std::string& family, const std::string& text);

}  // namespace assetc
