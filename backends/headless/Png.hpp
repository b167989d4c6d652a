#pragma once
// PNG files for frames and reference images. Rasters in memory are premultiplied; files hold
// straight alpha, so both directions convert.

#include <string>

#include "runtime/loading/Library.hpp"

namespace headless {

// Writes `frame` as an RGBA PNG. On failure returns false and, if `error` is given, says why.
bool writePng(const rt::Raster& frame, const std::string& path, std::string* error);

// Reads any PNG into a premultiplied RGBA raster. On failure returns false, leaves `out`
// unchanged and, if `error` is given, says why.
bool readPng(const std::string& path, rt::Raster& out, std::string* error);

}  // namespace headless
