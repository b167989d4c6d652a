#pragma once
// SVG pictures to trimmed PNGs at 1x and 2x. An SVG's user units are stage units and its point
// (0, 0) is the picture's origin; the raster grid is aligned to whole units from that origin,
// so that the bounds of both densities are the same whole-unit rectangle.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Geometry.hpp"

namespace assetc {

struct PictureRaster {
    rt::Rect bounds;  // trimmed, in stage units relative to the origin
    std::vector<std::uint8_t> png1x, png2x;
};

struct RasterError : std::runtime_error {
    RasterError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;  // in the SVG file
};

// Text with no font-family of its own is set in this family.
inline constexpr const char* kTextFont = "Comic Neue";

PictureRaster rasterise(const std::string& svg);

// Changes whenever rasterise() may give other pixels for the same SVG (cache key).
std::string rasteriserVersion();

// 1-based line of the first occurrence of `needle` in `text` (1 when absent).
int lineOf(const std::string& text, const std::string& needle);

}  // namespace assetc
