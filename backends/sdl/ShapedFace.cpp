// Words in a face through Pango: for scripts whose letters change shape with their neighbours
// or that run right to left, which a glyph-by-glyph painter gets wrong.
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

#include "backends/sdl/TextFace.hpp"

namespace sdl {

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
void unref(void* p) { g_object_unref(p); }
void unrefLayout(PangoLayout* l) { unref(l); }
void unrefContext(PangoContext* c) { unref(c); }
using Layout = std::unique_ptr<PangoLayout, Deleter<PangoLayout, unrefLayout>>;
using Context = std::unique_ptr<PangoContext, Deleter<PangoContext, unrefContext>>;
using Description = std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;

class ShapedFace : public TextFace {
public:
    ShapedFace(std::string family, std::string lang) : family_(std::move(family)), lang_(std::move(lang)) {}

    bool open() {
        context_.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        if (!context_) return false;
        pango_context_set_language(context_.get(), pango_language_from_string(lang_.c_str()));
        // Words run in their own script's direction; the sum of the grown-up check, digits and
        // signs only, runs left to right as it is entered.
        pango_context_set_base_dir(context_.get(), PANGO_DIRECTION_LTR);
        // Comic Neue's ascent and descent at 100 px: words of every language as large as the
        // game's own of the same height (faces for other scripts have taller lines).
        Description d = description(100 * PANGO_SCALE);
        pango_font_description_set_family(d.get(), "Comic Neue");
        PangoFontMetrics* m = pango_context_get_metrics(context_.get(), d.get(), nullptr);
        if (!m) return false;
        double height = pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m);
        pango_font_metrics_unref(m);
        if (height <= 0) return false;
        emPerPixel_ = 100.0 * PANGO_SCALE / height;
        return true;
    }

    int measure(const std::string& text, int px) const override {
        if (px <= 0) return 0;
        PangoRectangle logical{};
        pango_layout_get_pixel_extents(layout(text, px).get(), nullptr, &logical);
        return logical.width;
    }

    Coverage draw(const std::string& text, int px) const override {
        Layout l = layout(text, px);
        PangoRectangle logical{};
        pango_layout_get_pixel_extents(l.get(), nullptr, &logical);
        Coverage out;
        out.width = logical.width + 2;
        out.height = logical.height + 1;
        Surface s(cairo_image_surface_create(CAIRO_FORMAT_A8, out.width, out.height));
        Cairo cr(cairo_create(s.get()));
        cairo_move_to(cr.get(), 1 - logical.x, -logical.y);
        pango_cairo_show_layout(cr.get(), l.get());
        cairo_surface_flush(s.get());
        const unsigned char* data = cairo_image_surface_get_data(s.get());
        int stride = cairo_image_surface_get_stride(s.get());
        out.alpha.resize(std::size_t(out.width) * std::size_t(out.height));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.alpha[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] = data[y * stride + x];
        return out;
    }

private:
    Description description(int size) const {
        Description d(pango_font_description_new());
        pango_font_description_set_family(d.get(), family_.c_str());
        pango_font_description_set_weight(d.get(), PANGO_WEIGHT_BOLD);
        pango_font_description_set_absolute_size(d.get(), size);
        return d;
    }

    Layout layout(const std::string& text, int px) const {
        Layout l(pango_layout_new(context_.get()));
        pango_layout_set_font_description(l.get(), description(int(std::lround(px * emPerPixel_ * PANGO_SCALE))).get());
        pango_layout_set_text(l.get(), text.c_str(), int(text.size()));
        return l;
    }

    std::string family_, lang_;
    Context context_;
    double emPerPixel_ = 1;  // the face's size for words one pixel tall
};

}  // namespace

std::unique_ptr<TextFace> shapedFace(std::string_view family, std::string_view lang) {
    auto face = std::make_unique<ShapedFace>(std::string(family), std::string(lang));
    if (!face->open()) return nullptr;
    return face;
}

}  // namespace sdl
