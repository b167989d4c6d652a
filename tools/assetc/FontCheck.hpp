#pragma once
// Pictures with words must be set in Comic Neue: every font-family an SVG declares has to
// name it first, and the font must really be installed (otherwise the text would silently
// come out in some fallback face).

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

}  // namespace assetc
