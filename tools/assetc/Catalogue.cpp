/*
 * Puts the words of one language into SVG drawings. A catalogue is a text of "key = words" lines
 * and @ settings: readCatalogue finds its file and hands the text to parseCatalogue, and localise
 * then swaps a {{key}} text for its words and fits the element's font, size and direction to the
 * language. checkSameKeys compares two catalogues, and literalTexts lists the texts that bypass
 * them. Problems go to the caller's Diagnostics while parsing and replacing go on, so a returned
 * catalogue or drawing may be incomplete: look at the diagnostics before using it.
 */
#include "Catalogue.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Rasterizer.hpp"

namespace fs = std::filesystem;

namespace assetc {

namespace {

// Carriage returns go too, so a file with CRLF line ends parses like one with LF. A blank string
// has no first character to keep and gives "".
std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The cast matters: isalnum is undefined for the negative values a plain char can have in UTF-8
// text.
bool keyChar(char c) { return std::isalnum((unsigned char)c) || c == '.' || c == '_' || c == '-'; }

int lineAt(const std::string& text, std::size_t pos) {
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n'));
}

// One pass over the input, so the ampersand of an entity just added is not escaped again. Quotes
// stay as they are: the result goes between tags, not into an attribute.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// The value of attribute `name` in a start tag, or nothing.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    for (std::size_t p = tag.find(name + "="); p != std::string::npos; p = tag.find(name + "=", p + 1)) {
        // Only a name after white space counts, so a search for "size" passes over "font-size=".
        if (p == 0 || !std::isspace((unsigned char)tag[p - 1])) continue;
        std::size_t q = p + name.size() + 1;
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
        std::size_t end = tag.find(tag[q], q + 1);
        if (end == std::string::npos) return std::nullopt;
        return tag.substr(q + 1, end - q - 1);
    }
    return std::nullopt;
}

// The start tag with attribute `name` set to `value`, replacing the one it has.
std::string withAttribute(std::string tag, const std::string& name, const std::string& value) {
    for (std::size_t p = tag.find(name + "="); p != std::string::npos; p = tag.find(name + "=", p + 1)) {
        if (p == 0 || !std::isspace((unsigned char)tag[p - 1])) continue;
        std::size_t q = p + name.size() + 1;
        std::size_t end = q < tag.size() ? tag.find(tag[q], q + 1) : std::string::npos;
        if (end == std::string::npos) break;
        // The quotes already there stay, and only what is between them changes.
        return tag.replace(q + 1, end - q - 1, value);
    }
    // A new attribute goes in before the final bracket, or before the slash of a self-closed tag,
    // hence 1 or 2 characters from the end.
    std::size_t close = tag.size() - (tag.size() >= 2 && tag[tag.size() - 2] == '/' ? 2 : 1);
    return tag.insert(close, " " + name + "=\"" + value + "\"");
}

// The whole value has to be a number from 0.5 to 1.5, both included. The range test is written
// negated so that NaN, which fails every comparison, is refused as well.
std::optional<double> scaleOf(const std::string& value) {
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end || !(v >= 0.5 && v <= 1.5)) return std::nullopt;
    return v;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// A word in another font or direction than the pictures': said on its own element, which
// outranks anything it inherits.
std::string setForLanguage(std::string tag, const Catalogue& words, const std::string& key) {
    // In the style attribute: the rasteriser's stylesheet, which sets every text in Comic
    // Neue, outranks presentation attributes.
    if (words.font != kTextFont)
        tag = withAttribute(tag, "style", "font-family: '" + words.font + "';" + attribute(tag, "style").value_or(""));
    // The key's own scale multiplies the language's: 0.9 and 0.8 make 0.72, so a font-size of 20
    // becomes 14.4. A tag without a font-size of its own is not scaled.
    auto own = words.keyScale.find(key);
    double scale = words.scale * (own == words.keyScale.end() ? 1 : own->second);
    if (auto size = attribute(tag, "font-size"); size && scale != 1)
        if (double px = std::strtod(size->c_str(), nullptr); px > 0)
            tag = withAttribute(tag, "font-size", number(px * scale));
    if (!words.rightToLeft) return tag;
    tag = withAttribute(tag, "xml:lang", words.code);
    tag = withAttribute(tag, "direction", "rtl");
    // Anchors name the text's own start and end: swapped, the words cover the same place.
    std::string anchor = attribute(tag, "text-anchor").value_or("start");
    if (anchor != "middle") tag = withAttribute(tag, "text-anchor", anchor == "end" ? "start" : "end");
    return tag;
}

// The character after the five of the tag's opening decides, so textPath is not taken for a text.
bool isTextTag(const std::string& svg, std::size_t pos) {
    char next = pos + 5 < svg.size() ? svg[pos + 5] : ' ';
    return std::isspace((unsigned char)next) || next == '>';
}

}  // namespace

// A bad line is reported and skipped, so that one run shows the errors of the whole file.
Catalogue parseCatalogue(const std::string& text, const std::string& path, const std::string& code, Diagnostics& diag) {
    Catalogue c;
    c.code = code;
    c.font = kTextFont;
    std::size_t start = 0;
    for (int line = 1; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string l = trim(text.substr(start, end - start));
        // Moved on before any continue below, or a skipped line would be read for ever.
        start = end + 1;
        if (l.empty() || l[0] == '#') continue;
        SourcePos at{path, line};
        if (l[0] == '@') {
            std::size_t space = l.find(' ');
            // For "@size title 0.8" the setting is "size" and the value "title 0.8", which is
            // split again at its first space into key and scale.
            std::string setting = l.substr(1, space == std::string::npos ? std::string::npos : space - 1);
            std::string value = space == std::string::npos ? "" : trim(l.substr(space));
            if (setting == "name" && !value.empty()) c.name = value;
            else if (setting == "font" && !value.empty()) c.font = value;
            else if (setting == "direction" && (value == "ltr" || value == "rtl")) c.rightToLeft = value == "rtl";
            else if (setting == "scale" && scaleOf(value)) c.scale = *scaleOf(value);
            else if (std::size_t gap = value.find(' ');
                     setting == "size" && gap != std::string::npos && scaleOf(trim(value.substr(gap))))
                c.keyScale[value.substr(0, gap)] = *scaleOf(trim(value.substr(gap)));
            else
                diag.error(at, "unknown setting \"" + l +
                                   "\" (@name, @font, @direction ltr|rtl, @scale 0.5..1.5 or @size key 0.5..1.5)");
            continue;
        }
        // The first equals sign divides the line, so the words may contain others: "a = b = c"
        // gives a the words "b = c".
        std::size_t eq = l.find('=');
        std::string key = trim(l.substr(0, eq == std::string::npos ? 0 : eq));
        if (eq == std::string::npos || key.empty() || !std::all_of(key.begin(), key.end(), keyChar)) {
            diag.error(at, "expected \"key = words\"");
            continue;
        }
        std::string word = trim(l.substr(eq + 1));
        if (word.empty()) diag.error(at, "no words for " + key);
        else if (!c.words.emplace(key, word).second) diag.error(at, key + " is given twice");
        // Recorded for every key that gets words, which checkSameKeys relies on. For a key given
        // twice, both the first words and the first place stay.
        c.at.emplace(key, at);
    }
    // Checked after the loop because settings may stand anywhere, an @size even before the words
    // it names.
    if (c.name.empty()) diag.error({path, 1}, "the catalogue does not give its language's name (@name)");
    for (const auto& [key, scale] : c.keyScale)
        if (!c.words.count(key)) diag.error({path, 1}, "@size names " + key + ", which has no words here");
    return c;
}

std::optional<Catalogue> readCatalogue(const std::string& dir, const std::string& code, Diagnostics& diag) {
    // The code becomes part of a file name: without dots and slashes in it, the path stays inside
    // dir. "pt-br" passes, "EN" and "../x" do not.
    bool plain = !code.empty() && code.size() <= 8 &&
                 std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
    if (!plain) {
        diag.error({dir, 1}, "\"" + code + "\" is not a language code (a few small letters)");
        return std::nullopt;
    }
    std::string path = (fs::path(dir) / (code + ".txt")).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diag.error({path, 1}, "cannot read the words of language " + code);
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseCatalogue(text, path, code, diag);
}

std::vector<std::string> catalogueCodes(const std::string& dir) {
    std::vector<std::string> codes;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") codes.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(codes.begin(), codes.end());
    return codes;
}

// A word missing from the other catalogue is reported at its line in the reference, the only place
// it has.
void checkSameKeys(const Catalogue& reference, const Catalogue& other, Diagnostics& diag) {
    for (const auto& [key, word] : reference.words)
        if (!other.words.count(key))
            diag.error(reference.at.at(key), "no words for " + key + " in the catalogue of " + other.code);
    for (const auto& [key, word] : other.words)
        if (!reference.words.count(key))
            diag.error(other.at.at(key), key + " is not a word of " + reference.code + ": misspelt, or gone?");
}

std::string localise(const std::string& svg, const Catalogue& words, const std::string& where, Diagnostics& diag) {
    std::string out;
    // The first character of svg not yet copied to out. After a replacement it stands at the
    // closing tag, which is then copied with the next piece.
    std::size_t done = 0;
    bool unknown = false;
    for (std::size_t pos = svg.find("<text"); pos != std::string::npos; pos = svg.find("<text", pos + 5)) {
        if (!isTextTag(svg, pos)) continue;
        std::size_t tagEnd = svg.find('>', pos), close = svg.find("</text>", pos);
        if (tagEnd == std::string::npos || close == std::string::npos || close < tagEnd) continue;
        std::string content = trim(svg.substr(tagEnd + 1, close - tagEnd - 1));
        // Four characters are the least that hold both pairs of braces; the size test also keeps
        // size - 4 below from wrapping round.
        if (content.size() < 4 || content.compare(0, 2, "{{") != 0 || content.compare(content.size() - 2, 2, "}}") != 0)
            continue;
        std::string key = trim(content.substr(2, content.size() - 4));
        auto word = words.words.find(key);
        if (word == words.words.end()) {
            diag.error({where, lineAt(svg, pos)}, "no word " + key + " in the catalogue of " + words.code);
            unknown = true;
            // Nothing is copied here, so the placeholder stays in the output as it was.
            continue;
        }
        out += svg.substr(done, pos - done);
        out += setForLanguage(svg.substr(pos, tagEnd + 1 - pos), words, key);
        out += xmlEscape(word->second);
        done = close;
    }
    out += svg.substr(done);
    // Looks for braces the loop did not replace, such as a {{key}} amid other text. An unknown key
    // leaves its braces behind too and was reported already, so the check is then skipped.
    if (std::size_t stray = out.find("{{"); stray != std::string::npos && !unknown)
        diag.error({where, lineAt(out, stray)}, "a {{word}} is the whole text of a <text> element, or nowhere");
    return out;
}

// Tags inside an element are dropped and the text around them joined, so "A " followed by a tspan
// holding "B" gives "A B". Entities are not decoded.
std::vector<std::string> literalTexts(const std::string& svg) {
    std::vector<std::string> texts;
    for (std::size_t pos = svg.find("<text"); pos != std::string::npos; pos = svg.find("<text", pos + 5)) {
        if (!isTextTag(svg, pos)) continue;
        std::size_t tagEnd = svg.find('>', pos), close = svg.find("</text>", pos);
        if (tagEnd == std::string::npos || close == std::string::npos || close < tagEnd) continue;
        std::string text;
        bool inTag = false;
        for (std::size_t i = tagEnd + 1; i < close; ++i) {
            if (svg[i] == '<') inTag = true;
            else if (svg[i] == '>') inTag = false;
            else if (!inTag) text += svg[i];
        }
        // rfind from position 0 is a test of the beginning alone. An element with no text is not
        // filtered out and adds an empty string.
        if (trim(text).rfind("{{", 0) != 0) texts.push_back(trim(text));
    }
    return texts;
}

}  // namespace assetc
