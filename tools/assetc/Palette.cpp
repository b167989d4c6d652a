/*
 * Re-encodes a PNG with a palette of at most 256 colours. palettePng decodes it to RGBA, has
 * libimagequant choose the palette and map each pixel to an index, and passes both to
 * writeIndexed, which packs them with libpng. Each failing step returns nothing, as does a result
 * that saves no bytes, so the caller can keep its original.
 */
#include "Palette.hpp"

#include <libimagequant.h>
#include <png.h>
#include <stb_image.h>

#include <climits>
#include <memory>

namespace assetc {

namespace {

// libimagequant's 0-100 scale: below 90 the worst gradients would show bands.
constexpr int kMinQuality = 90, kMaxQuality = 100;
constexpr int kSpeed = 3;  // 1 is slowest; above 4 the palettes get visibly worse

// Makes a library's free function part of the type, so these handles need no stored deleter and
// are released on every return path.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Attr = std::unique_ptr<liq_attr, Deleter<liq_attr, liq_attr_destroy>>;
using Image = std::unique_ptr<liq_image, Deleter<liq_image, liq_image_destroy>>;
using Result = std::unique_ptr<liq_result, Deleter<liq_result, liq_result_destroy>>;

// Libpng hands over its output in pieces; the target vector is the pointer given to
// png_set_write_fn.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Indexed pixels and their palette as a PNG; nothing when libpng fails.
std::optional<std::vector<std::uint8_t>> writeIndexed(const liq_palette& palette, std::vector<std::uint8_t>& pixels,
                                                      int width, int height) {
    // Everything with a destructor exists before the setjmp that libpng's errors return to.
    std::vector<std::uint8_t> out;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // Each pixel takes one byte here, so a row starts every `width` bytes.
    for (int y = 0; y < height; ++y) rows[std::size_t(y)] = pixels.data() + std::size_t(y) * std::size_t(width);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first called and non-zero when libpng jumps back after an error, so
    // this branch also cleans up after failures in the calls below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);  // palettes compress best unfiltered
    // PNG allows only these depths for palettes: 4 colours fit in 2 bits, 5 need 4 bits and 17
    // need 8.
    int bits = palette.count <= 2 ? 1 : palette.count <= 4 ? 2 : palette.count <= 16 ? 4 : 8;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bits, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color colours[256];
    png_byte alphas[256];
    // The transparency chunk may be shorter than the palette, and entries beyond its end count as
    // opaque. Alphas 0, 128, 255, 255 give 1 here, so two values are written.
    int lastTranslucent = -1;
    for (unsigned i = 0; i < palette.count; ++i) {
        colours[i] = {palette.entries[i].r, palette.entries[i].g, palette.entries[i].b};
        alphas[i] = palette.entries[i].a;
        if (alphas[i] != 255) lastTranslucent = int(i);
    }
    png_set_PLTE(png, info, colours, int(palette.count));
    if (lastTranslucent >= 0) png_set_tRNS(png, info, alphas, lastTranslucent + 1, nullptr);
    png_set_rows(png, info, rows.data());
    // Packing squeezes the one-byte indices to the chosen depth, for example two pixels to a byte
    // at 4 bits.
    png_write_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> palettePng(const std::vector<std::uint8_t>& png) {
    // stb_image takes the length as an int.
    if (png.empty() || png.size() > std::size_t(INT_MAX)) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 4), stbi_image_free);
    if (!rgba) return std::nullopt;

    Attr attr(liq_attr_create());
    if (!attr || liq_set_quality(attr.get(), kMinQuality, kMaxQuality) != LIQ_OK ||
        liq_set_speed(attr.get(), kSpeed) != LIQ_OK)
        return std::nullopt;
    // The image refers to the decoded pixels without copying them, so `rgba` must outlive it;
    // being declared earlier, it is destroyed later.
    Image image(liq_image_create_rgba(attr.get(), rgba.get(), width, height, 0));
    if (!image) return std::nullopt;
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK) return std::nullopt;  // too many colours
    Result result(raw);
    liq_set_dithering_level(result.get(), 1.0f);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height));
    // Remapping comes before the palette is fetched, because it can still adjust the colours.
    if (liq_write_remapped_image(result.get(), image.get(), pixels.data(), pixels.size()) != LIQ_OK) return std::nullopt;
    const liq_palette* palette = liq_get_palette(result.get());
    if (!palette) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> out = writeIndexed(*palette, pixels, width, height);
    if (!out || out->size() >= png.size()) return std::nullopt;
    return out;
}

}  // namespace assetc
