/*
 * Renders one SVG at one and at two pixels per stage unit and cuts both results to the same box.
 * rasterise() parses the picture, adds the text style sheet, settles the drawn area on whole units
 * and renders both surfaces before it encodes either, because the crop box is the union of what
 * the two show. The surfaces therefore stay alive until encode() has read their pixels. Faults
 * found on the way are thrown as RasterError with a line of the SVG.
 */
#include "Rasterizer.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "runtime/loading/Package.hpp"

namespace assetc {

namespace {

// The release function is a template argument, so the deleter itself holds no state.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
void unrefHandle(RsvgHandle* h) { g_object_unref(h); }
using Handle = std::unique_ptr<RsvgHandle, Deleter<RsvgHandle, unrefHandle>>;

// Takes over the error and frees it, so the caller must not touch it afterwards; the text is
// copied out first.
std::string takeMessage(GError* error) {
    std::string m = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return m;
}

// Visible pixels of a premultiplied ARGB surface, as a box [x0, x1) x [y0, y1).
struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The box starts inside out, so a surface without visible pixels comes back empty(). A single
// pixel at (3, 5) gives [3, 4) x [5, 6).
Box visibleBox(cairo_surface_t* s) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    Box b{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        auto row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x + 1);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y + 1);
            }
    }
    return b;
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A part of the surface as a straight-alpha RGBA PNG.
std::vector<std::uint8_t> encode(cairo_surface_t* s, int x0, int y0, int w, int h) {
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        auto row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y + y0) * stride) + x0;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            std::uint8_t* o = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            // Undoes the premultiplication with rounding: a stored 64 at alpha 128 becomes (64 *
            // 255 + 64) / 128 = 128. Alpha 0 would divide by zero and gives black instead.
            for (int c = 0; c < 3; ++c) {
                unsigned v = (p >> (16 - 8 * c)) & 255;
                o[c] = a ? std::uint8_t(std::min(255u, (v * 255 + a / 2) / a)) : 0;
            }
            o[3] = std::uint8_t(a);
        }
    }
    std::vector<std::uint8_t> png;
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png_to_func(appendBytes, &png, w, h, 4, rgba.data(), w * 4))
        throw RasterError(1, "PNG encoding failed");
    return png;
}

}  // namespace

int lineOf(const std::string& text, const std::string& needle) {
    std::size_t pos = text.find(needle);
    return pos == std::string::npos ? 1 : 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n'));
}

// The library versions and the font name follow the build, but the leading raster-3 is a literal:
// raise it when a change here alters the pixels, or old cache keys keep matching.
std::string rasteriserVersion() {
    return "raster-3 rsvg-" + std::to_string(LIBRSVG_MAJOR_VERSION) + "." + std::to_string(LIBRSVG_MINOR_VERSION) + "." +
           std::to_string(LIBRSVG_MICRO_VERSION) + " cairo-" + cairo_version_string() + " font-" + kTextFont;
}

PictureRaster rasterise(const std::string& svg) {
    int svgLine = lineOf(svg, "<svg");
    GError* error = nullptr;
    Handle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) throw RasterError(svgLine, "not a readable SVG: " + takeMessage(error));
    std::string css = std::string("text, tspan, textPath { font-family: \"") + kTextFont + "\"; }";
    if (!rsvg_handle_set_stylesheet(handle.get(), reinterpret_cast<const guint8*>(css.data()), css.size(), &error))
        throw RasterError(svgLine, "stylesheet refused: " + takeMessage(error));

    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength width{}, height{};
    RsvgRectangle vb{};
    rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasWidth, &width, &hasHeight, &height, &hasViewBox, &vb);
    if (!hasViewBox) {
        bool plain = hasWidth && hasHeight && width.unit == RSVG_UNIT_PX && height.unit == RSVG_UNIT_PX;
        if (!plain) throw RasterError(svgLine, "the svg element needs a viewBox (in stage units)");
        vb = {0, 0, width.length, height.length};
    }
    // Written as a negated test so that NaN is refused as well.
    if (!(vb.width > 0 && vb.height > 0)) throw RasterError(svgLine, "the viewBox is empty");

    // The drawn area, widened to whole units so that both densities share one grid.
    double left = std::floor(vb.x), top = std::floor(vb.y);
    // A viewBox from -10.5 with width 21 widens to -11..11, 22 units. At 2x the viewport then
    // starts at pixel 1 and is 42 wide, which keeps the origin on a whole pixel.
    double right = std::ceil(vb.x + vb.width), bottom = std::ceil(vb.y + vb.height);
    if (right - left > rt::kMaxPictureSide || bottom - top > rt::kMaxPictureSide)
        throw RasterError(svgLine, "the viewBox is larger than " + std::to_string(int(rt::kMaxPictureSide)) + " units");
    int unitsW = int(right - left), unitsH = int(bottom - top);

    Surface surfaces[2];
    Box units{unitsW, unitsH, 0, 0};
    for (int d = 1; d <= 2; ++d) {
        Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, unitsW * d, unitsH * d));
        if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw RasterError(svgLine, "out of memory");
        Context cr(cairo_create(s.get()));
        RsvgRectangle viewport{(vb.x - left) * d, (vb.y - top) * d, vb.width * d, vb.height * d};
        if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
            throw RasterError(svgLine, "cannot render: " + takeMessage(error));
        // Drawing still pending in cairo must reach the memory before visibleBox() reads it
        // directly.
        cairo_surface_flush(s.get());
        Box b = visibleBox(s.get());
        if (!b.empty()) {
            // Pixels are turned into units outwards, the start rounded down and the end up: 2x
            // columns 5 to 8 (x0 = 5, x1 = 9) cover units [2, 5).
            units.x0 = std::min(units.x0, b.x0 / d), units.y0 = std::min(units.y0, b.y0 / d);
            units.x1 = std::max(units.x1, (b.x1 + d - 1) / d), units.y1 = std::max(units.y1, (b.y1 + d - 1) / d);
        }
        surfaces[d - 1] = std::move(s);
    }
    if (units.empty()) throw RasterError(svgLine, "the picture has no visible pixels");

    PictureRaster out;
    out.bounds = {left + units.x0, top + units.y0, double(units.x1 - units.x0), double(units.y1 - units.y0)};
    for (int d = 1; d <= 2; ++d) {
        // Both crops come from the one unit box, so the 2x PNG is exactly twice the 1x PNG in each
        // direction.
        auto png = encode(surfaces[d - 1].get(), units.x0 * d, units.y0 * d, (units.x1 - units.x0) * d, (units.y1 - units.y0) * d);
        (d == 1 ? out.png1x : out.png2x) = std::move(png);
    }
    return out;
}

}  // namespace assetc
