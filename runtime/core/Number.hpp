#pragma once
// Numbers as text, the one form the runtime writes them in (traces, event text, the headless
// player's lines): a whole number without a point or exponent, any other number in the
// fewest significant digits that read back as the same double.

#include <string>

namespace rt {

std::string formatNumber(double v);

}  // namespace rt
