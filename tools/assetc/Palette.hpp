#pragma once
// Pictures as 256-colour PNGs, for packages that must be light to download. Flat vector art
// with soft edges survives a good palette (chosen and dithered by libimagequant) with no
// difference a child could see, at a third or less of the bytes.

#include <cstdint>
#include <optional>
#include <vector>

namespace assetc {

// `png` (any PNG) as a palette PNG with transparency, or nothing when the picture needs more
// colours than a palette keeps at the required quality, or when the result is no smaller.
// Changes whenever palettePng() may give other bytes for the same PNG (cache key).
inline constexpr int kPaletteVersion = 1;

std::optional<std::vector<std::uint8_t>> palettePng(const std::vector<std::uint8_t>& png);

}  // namespace assetc
