/*
 * Converts between premultiplied rasters and straight-alpha PNG files using the stb libraries.
 * Writing divides colour by alpha in a copy, so the caller's frame stays as it was. Reading
 * multiplies colour by alpha and replaces the output only after decoding has succeeded.
 */
#include "backends/headless/Png.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace headless {

using rt::Raster;

namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

bool writePng(const Raster& frame, const std::string& path, std::string* error) {
    // The sign test comes first, as a negative side would turn huge in the unsigned product.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgba.size() != std::size_t(frame.width) * std::size_t(frame.height) * 4)
        return fail(error, "cannot write " + path +
                               ": the raster is empty or its size does not "
                               "match its pixels");
    std::vector<std::uint8_t> straight(frame.rgba.size());
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        unsigned a = frame.rgba[i + 3];
        straight[i + 3] = std::uint8_t(a);
        for (int c = 0; c < 3; ++c) {
            // Rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 must skip
            // the division.
            unsigned v = a ? (frame.rgba[i + c] * 255u + a / 2) / a : 0;
            // Colour greater than its alpha can exceed 255 and would wrap without the cap.
            straight[i + c] = std::uint8_t(v > 255 ? 255 : v);
        }
    }
    if (!stbi_write_png(path.c_str(), frame.width, frame.height, 4, straight.data(),
                        frame.width * 4))
        return fail(error, "cannot write " + path);
    return true;
}

bool readPng(const std::string& path, Raster& out, std::string* error) {
    int w = 0, h = 0, channels = 0;
    std::uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        return fail(error, "cannot read " + path + ": " + (why ? why : "unknown error"));
    }
    Raster r;
    r.width = w;
    r.height = h;
    r.rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    for (std::size_t i = 0; i < r.rgba.size(); i += 4) {
        unsigned a = r.rgba[i + 3];
        // 128 at alpha 128 becomes (16384 + 127) / 255 = 64.
        for (int c = 0; c < 3; ++c) r.rgba[i + c] = std::uint8_t((r.rgba[i + c] * a + 127) / 255);
    }
    out = std::move(r);
    return true;
}

}  // namespace headless
