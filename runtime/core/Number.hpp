#pragma once
// Numbers as text, the one form the runtime writes them in (traces, event text, the headless
// player's lines): a whole number without a point or exponent, any other number in the
// fewest significant digits that read back as the same double.

#include <optional>
#include <string>

namespace rt {

std::string formatNumber(double v);

// Reads a plain decimal number ("12", "-3.5", ".5", "1e3") and nothing else a C library would
// take (hex, "inf", "nan", a leading "+" or space); nullopt for anything else or an overflow.
std::optional<double> parseDecimal(const std::string& text);

}  // namespace rt
