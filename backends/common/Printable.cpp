/*
 * Copies printable ASCII and well-formed UTF-8 sequences unchanged and writes each other byte as a
 * hex escape. The scan moves on by a whole sequence or by one byte, so a broken sequence costs
 * only its bad bytes.
 */
#include "backends/common/Printable.hpp"

namespace backend {

namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes at `at`, or 0.
std::size_t utf8Length(const std::string& s, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    // Leads 0xc0 and 0xc1 could only begin overlong forms, so they count as invalid.
    std::size_t n = lead >= 0xc2 && lead <= 0xdf   ? 2
                    : lead >= 0xe0 && lead <= 0xef ? 3
                    : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                   : 0;
    // Must come before the reads below, which rely on the whole sequence lying inside the string.
    if (n == 0 || at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    unsigned char second = byte(at + 1);
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) ||
        (lead == 0xf4 && second > 0x8f))
        return 0;
    return n;
}

}  // namespace

std::string printable(const std::string& text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
            ++i;
        } else if (std::size_t n = c >= 0x80 ? utf8Length(text, i) : 0) {
            out.append(text, i, n);
            i += n;
        } else {
            // Only this byte is consumed: e2 82 41 becomes \xe2\x82A, keeping the letter.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        }
    }
    return out;
}

}  // namespace backend
