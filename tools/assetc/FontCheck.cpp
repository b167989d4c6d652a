/*
 * Checks the fonts of SVG text in two independent ways. checkFontFamilies and hasText scan the
 * source as plain text, without an XML or CSS parser, and work out from nearby brackets and quotes
 * whether a match is a real declaration. fontInstallProblem and missingGlyphs ask fontconfig about
 * the installed faces; both go through matchFont, and missingGlyphs first makes sure that the
 * family is there. Problems come back as values, and an empty result means none was found.
 */
#include "FontCheck.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Rasterizer.hpp"

namespace assetc {

namespace {

int lineAt(const std::string& text, std::size_t pos) {
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n'));
}

std::string lower(std::string s) {
    // The cast is needed because tolower is undefined for negative char values, which UTF-8 bytes
    // can be.
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool nameChar(char c) { return std::isalnum((unsigned char)c) || c == '-' || c == '_'; }

// The first family of a CSS font-family value starting at `pos`; `stop` also ends an
// unquoted value (the quote of an enclosing XML attribute).
std::string firstFamily(const std::string& s, std::size_t pos, char stop) {
    while (pos < s.size() && std::isspace((unsigned char)s[pos])) ++pos;
    // Inside an attribute, CSS quotes may be written as entities; the name then runs to the next
    // &quot; or, without one, to the end of the text.
    if (s.compare(pos, 6, "&quot;") == 0) {
        std::size_t end = s.find("&quot;", pos + 6);
        return s.substr(pos + 6, end == std::string::npos ? std::string::npos : end - pos - 6);
    }
    // A quote equal to stop closes the attribute and does not open a name. Without that test,
    // font-family="" would read on into the next attribute; as it is, the name comes out empty.
    if (pos < s.size() && (s[pos] == '"' || s[pos] == '\'') && s[pos] != stop) {
        std::size_t end = s.find(s[pos], pos + 1);
        return s.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
    }
    std::size_t end = pos;
    while (end < s.size() && !std::strchr(",;}<>\n\"'", s[end]) && s[end] != stop) ++end;
    return trim(s.substr(pos, end - pos));
}

// CSS is written in attribute values (inside a tag) or in a <style> element.
bool inCss(const std::string& s, std::size_t pos) {
    // A < with no > after it puts pos inside a tag. Otherwise pos counts as CSS if the last <style
    // before it has not been closed.
    std::size_t open = s.rfind('<', pos), close = s.rfind('>', pos);
    if (open != std::string::npos && (close == std::string::npos || close < open)) return true;
    std::size_t style = s.rfind("<style", pos), styleEnd = s.rfind("</style", pos);
    return style != std::string::npos && (styleEnd == std::string::npos || styleEnd < style);
}

// Inside a style attribute a CSS value ends at the attribute's closing quote; 0 elsewhere.
char enclosingQuote(const std::string& s, std::size_t pos) {
    std::size_t open = s.rfind('<', pos), close = s.rfind('>', pos);
    if (open == std::string::npos || (close != std::string::npos && close > open)) return 0;
    char quote = 0;
    // Replays the quotes from the start of the tag. In <text fill="red" style="font-family:X" the
    // first pair opens and closes around red, so the quote still open at font-family is that of
    // style.
    for (std::size_t i = open; i < pos; ++i)
        if (quote == 0 && (s[i] == '"' || s[i] == '\'')) quote = s[i];
        else if (s[i] == quote) quote = 0;
    return quote;
}

}  // namespace

std::vector<FontIssue> checkFontFamilies(const std::string& svg) {
    std::vector<FontIssue> issues;
    const std::string want = lower(kTextFont);
    for (std::size_t pos = svg.find("font"); pos != std::string::npos; pos = svg.find("font", pos + 4)) {
        // Looks for "font" as a whole word: "myfont" is passed over here, and font-size two steps
        // below.
        if (pos > 0 && nameChar(svg[pos - 1])) continue;
        std::size_t p = pos + 4;
        bool family = svg.compare(p, 7, "-family") == 0;
        if (family) p += 7;
        else if (p < svg.size() && nameChar(svg[p])) continue;  // font-size, font-weight, ...
        while (p < svg.size() && std::isspace((unsigned char)svg[p])) ++p;
        if (p >= svg.size() || (svg[p] != '=' && svg[p] != ':') || !inCss(svg, pos)) continue;
        // An attribute named font (with =) is ignored; the CSS shorthand (with :) is refused, as
        // the family within it is not parsed.
        if (!family) {
            if (svg[p] == ':')
                issues.push_back({lineAt(svg, pos), "use font-family and font-size, not the font shorthand"});
            continue;
        }
        char stop = 0;
        ++p;
        // After = the value's own quote is the stop; after : it is the quote around the whole
        // style. In style="font-family:'Comic Neue', cursive" stop is the double quote, so
        // firstFamily can take the single-quoted name.
        if (svg[p - 1] == '=') {
            while (p < svg.size() && std::isspace((unsigned char)svg[p])) ++p;
            if (p < svg.size() && (svg[p] == '"' || svg[p] == '\'')) stop = svg[p++];
        } else {
            stop = enclosingQuote(svg, pos);
        }
        std::string name = firstFamily(svg, p, stop);
        if (lower(trim(name)) != want)
            issues.push_back({lineAt(svg, pos), "font-family '" + name + "': text must be set in " + kTextFont});
    }
    return issues;
}

bool hasText(const std::string& svg) {
    for (std::size_t pos = svg.find("<text"); pos != std::string::npos; pos = svg.find("<text", pos + 5)) {
        // A source that ends right after "<text" is treated as if a space followed.
        char next = pos + 5 < svg.size() ? svg[pos + 5] : ' ';
        if (!nameChar(next) || next == 'P') return true;  // <text ...> or <textPath>
    }
    return false;
}

namespace {

// The font fontconfig picks for a pattern such as "Comic Neue:bold", or null; the caller
// destroys it.
FcPattern* matchFont(const std::string& name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return nullptr;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Fontconfig answers with the nearest font it has, even for an unknown family, so a match
    // alone does not prove that the family is installed.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

}  // namespace

std::string fontInstallProblem(const std::string& family) {
    if (!FcInit()) return "fontconfig cannot start";
    std::string problem = "the font " + family + " is not installed (scripts/install-deps.sh names its package)";
    if (FcPattern* match = matchFont(family)) {
        FcChar8* found = nullptr;
        // A face can carry several family names, for instance one a language, so they are compared
        // in turn. The strings belong to match, which is therefore destroyed after the loop.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i)
            if (lower(reinterpret_cast<const char*>(found)) == lower(family)) problem.clear();
        FcPatternDestroy(match);
    }
    return problem;
}

std::string missingGlyphs(const std::string& family, const std::string& text) {
    if (std::string problem = fontInstallProblem(family); !problem.empty()) return problem;
    FcPattern* match = matchFont(family + ":bold");
    // chars points into match and is not a copy, so match must live until the last lookup.
    FcCharSet* chars = nullptr;
    if (!match || FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) != FcResultMatch) {
        if (match) FcPatternDestroy(match);
        return "fontconfig knows no characters of " + family;
    }
    std::string missing;
    auto bytes = reinterpret_cast<const FcChar8*>(text.data());
    // Steps by whole characters, n bytes at a time: "é" takes 2 bytes and, if the face lacks it,
    // is listed as "é (U+00E9)". A character that is missing twice is listed twice.
    for (int left = int(text.size()); left > 0;) {
        FcChar32 c = 0;
        int n = FcUtf8ToUcs4(bytes, &c, left);
        if (n <= 0) {
            missing = "the text is not UTF-8";
            break;
        }
        bool layout = c == ' ' || c == 0xa0 || c == 0x200f || c == 0x200e;  // spaces, direction marks
        if (!layout && !FcCharSetHasChar(chars, c)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", unsigned(c));
            missing += (missing.empty() ? "" : ", ") +
                       std::string(reinterpret_cast<const char*>(bytes), std::size_t(n)) + " (" + hex + ")";
        }
        bytes += n, left -= n;
    }
    FcPatternDestroy(match);
    return missing.empty() ? "" : family + " has no glyph for " + missing;
}

}  // namespace assetc
