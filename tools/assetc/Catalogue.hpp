#pragma once
// The words of one language: assets/lang/<code>.txt, one "key = text" a line, with a few
// "@setting value" lines that say how the language is set (its font, its direction, the scale
// of its font's sizes, "@size key 0.8" for a word too long for its place at the usual size). Pictures
// name a word as {{key}} where the text of a <text> element goes; the code's own words (the
// grown-up check, the "Ad" mark, the window title, the page) come from the same file, so
// that a translator edits one file.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Diagnostics.hpp"

namespace assetc {

struct Catalogue {
    std::string code;  // "en", "pt", "zh"
    std::string name;  // the language's own name for itself
    std::string font;  // the family its words are set in
    bool rightToLeft = false;
    double scale = 1;                        // of the words' font-size: faces that are set larger than Comic Neue
    std::map<std::string, double> keyScale;  // and of one word's, where it is long for its place
    std::map<std::string, std::string> words;
    std::map<std::string, SourcePos> at;  // where each word was written
};

// Reads `path` as the catalogue of `code`; errors go to `diag`.
Catalogue parseCatalogue(const std::string& text, const std::string& path, const std::string& code, Diagnostics& diag);
// Reads <dir>/<code>.txt.
std::optional<Catalogue> readCatalogue(const std::string& dir, const std::string& code, Diagnostics& diag);
// The codes of every catalogue in `dir`, sorted.
std::vector<std::string> catalogueCodes(const std::string& dir);

// Every key of `reference` must be in `other` and the other way round.
void checkSameKeys(const Catalogue& reference, const Catalogue& other, Diagnostics& diag);

// `svg` with every {{key}} replaced by the word, XML-escaped; a <text> element that holds a
// word is set in the catalogue's font (where that is not the pictures' own font) and runs
// right to left, anchored so that it covers the place the picture gives it, in a right-to-left
// language. Unknown keys are errors at their line of `where`.
std::string localise(const std::string& svg, const Catalogue& words, const std::string& where, Diagnostics& diag);

// The text of every <text> element that is written in the picture itself, not named by a key.
std::vector<std::string> literalTexts(const std::string& svg);

}  // namespace assetc
