#include "runtime/core/Number.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rt {

std::string formatNumber(double v) {
    char buf[40];
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (std::floor(v) == v && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);  // no "-0"
        return buf;
    }
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

// The grammar is checked by hand: the browser build's C++ library has no floating-point
// from_chars. strtod then reads it in the "C" locale that the app never changes.
std::optional<double> parseDecimal(const std::string& text) {
    auto digitsAt = [&](std::size_t& i) {
        std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t mantissa = digitsAt(i);
    if (i < text.size() && text[i] == '.') mantissa += digitsAt(++i);
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (digitsAt(i) == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace rt
