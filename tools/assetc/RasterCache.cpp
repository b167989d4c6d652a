/*
 * Keeps rasterised pictures and their palette forms on disk between builds. key hashes the SVG
 * with the rasteriser's version; load and store handle both PNGs and the bounds, loadPalette and
 * storePalette one density. Files start with kMagic, and numbers and lengths follow as 64-bit
 * values. A file that does not parse counts as a miss, and an empty dir_ turns reading and writing
 * off.
 */
#include "RasterCache.hpp"

#include <glib.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetc {

namespace {

constexpr char kMagic[8] = {'T', 'D', 'P', 'C', 'A', 'C', 'H', '1'};

// Lowest byte first, whatever the machine's own order: 258 is written as 2, 1 and six zeros.
void put64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char(v >> (8 * i)));
}

// Reads what put64 and the length-prefixed PNGs wrote. ok does not return to true after a short
// read, so callers can read all fields and test it once. It refers to the string, which must
// outlive it.
struct Cursor {
    const std::string& s;
    std::size_t pos = 0;
    bool ok = true;
    std::uint64_t get64() {
        if (s.size() - pos < 8) return ok = false, 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(std::uint8_t(s[pos + i])) << (8 * i);
        pos += 8;
        return v;
    }
    std::vector<std::uint8_t> bytes() {
        std::uint64_t n = get64();
        // Compares n with what is left before using it, so a damaged length cannot lead to a huge
        // allocation or a read past the end.
        if (!ok || s.size() - pos < n) return ok = false, std::vector<std::uint8_t>{};
        std::vector<std::uint8_t> out(s.begin() + std::ptrdiff_t(pos), s.begin() + std::ptrdiff_t(pos + n));
        pos += n;
        return out;
    }
};

}  // namespace

std::string RasterCache::key(const std::string& svg) const {
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
    std::string version = rasteriserVersion() + "\n";
    g_checksum_update(sum, reinterpret_cast<const guchar*>(version.data()), gssize(version.size()));
    g_checksum_update(sum, reinterpret_cast<const guchar*>(svg.data()), gssize(svg.size()));
    // The string belongs to the checksum, so it is copied before the free.
    std::string hex = g_checksum_get_string(sum);
    g_checksum_free(sum);
    return hex;
}

std::optional<PictureRaster> RasterCache::load(const std::string& key) const {
    if (dir_.empty()) return std::nullopt;
    std::ifstream in(path(key), std::ios::binary);
    if (!in) return std::nullopt;
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (s.size() < sizeof kMagic || std::memcmp(s.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    Cursor c{s, sizeof kMagic};
    PictureRaster r;
    r.bounds.x = std::bit_cast<double>(c.get64());
    r.bounds.y = std::bit_cast<double>(c.get64());
    r.bounds.width = std::bit_cast<double>(c.get64());
    r.bounds.height = std::bit_cast<double>(c.get64());
    r.png1x = c.bytes();
    r.png2x = c.bytes();
    // Bytes left over count as damage too. With PNGs of 100 and 300 bytes the file must be 8 + 32
    // + 8 + 100 + 8 + 300 = 456 bytes long.
    if (!c.ok || c.pos != s.size() || r.png1x.empty() || r.png2x.empty()) return std::nullopt;
    return r;
}

void RasterCache::store(const std::string& key, const PictureRaster& r) const {
    if (dir_.empty()) return;
    std::string s(kMagic, sizeof kMagic);
    for (double v : {r.bounds.x, r.bounds.y, r.bounds.width, r.bounds.height}) put64(s, std::bit_cast<std::uint64_t>(v));
    for (auto* png : {&r.png1x, &r.png2x}) {
        put64(s, png->size());
        s.append(png->begin(), png->end());
    }
    storeFile(path(key), s);
}

// Unlike load, accepts an empty PNG: it records that there is no useful palette form, while
// nothing means not cached yet.
std::optional<std::vector<std::uint8_t>> RasterCache::loadPalette(const std::string& key, int density) const {
    if (dir_.empty()) return std::nullopt;
    std::ifstream in(palettePath(key, density), std::ios::binary);
    if (!in) return std::nullopt;
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (s.size() < sizeof kMagic || std::memcmp(s.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    Cursor c{s, sizeof kMagic};
    std::vector<std::uint8_t> png = c.bytes();
    if (!c.ok || c.pos != s.size()) return std::nullopt;
    return png;
}

void RasterCache::storePalette(const std::string& key, int density, const std::vector<std::uint8_t>& png) const {
    if (dir_.empty()) return;
    std::string s(kMagic, sizeof kMagic);
    put64(s, png.size());
    s.append(png.begin(), png.end());
    storeFile(palettePath(key, density), s);
}

// Failures are not reported, since a missing entry merely costs the work of making it again.
void RasterCache::storeFile(const std::string& file, const std::string& s) const {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::string tmp = file + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(s.data(), std::streamsize(s.size()));
        if (!out) {
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace assetc
