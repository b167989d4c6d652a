#pragma once
// Rasterised pictures kept between builds, keyed by a hash of the SVG's bytes and of the
// rasteriser, so a rebuild renders only the pictures that changed. A damaged entry is a miss.

#include <optional>
#include <string>

#include "Rasterizer.hpp"

namespace assetc {

class RasterCache {
public:
    explicit RasterCache(std::string dir) : dir_(std::move(dir)) {}  // empty: no cache

    std::string key(const std::string& svg) const;
    std::optional<PictureRaster> load(const std::string& key) const;
    // Best effort: a cache that cannot be written only costs time.
    void store(const std::string& key, const PictureRaster& raster) const;
    // The palette form of the picture's PNG at `density` (empty: the palette gave nothing
    // smaller), kept beside it: every language's package reuses the pictures without words.
    std::optional<std::vector<std::uint8_t>> loadPalette(const std::string& key, int density) const;
    void storePalette(const std::string& key, int density, const std::vector<std::uint8_t>& png) const;

private:
    std::string path(const std::string& key) const { return dir_ + "/" + key + ".pic"; }
    std::string palettePath(const std::string& key, int density) const {
        return dir_ + "/" + key + ".p" + std::to_string(density);
    }
    void storeFile(const std::string& file, const std::string& bytes) const;
    std::string dir_;
};

}  // namespace assetc
