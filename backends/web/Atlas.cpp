#include "backends/web/Atlas.hpp"

#include <algorithm>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace web {

namespace {
// Transparent texels around each picture, so that linear filtering at its edge never picks
// up a neighbour on the page.
constexpr int kGutter = 2;
}  // namespace

struct Atlas::Page {
    explicit Page(int size, bool shared) : shared(shared), nodes(std::size_t(std::max(size, 1))) {
        stbrp_init_target(&context, size, size, nodes.data(), int(nodes.size()));
    }
    bool shared;  // packed with other pictures, or one large picture alone
    stbrp_context context;
    std::vector<stbrp_node> nodes;
};

Atlas::Atlas(Upload upload, int pageSize) : upload_(std::move(upload)), pageSize_(pageSize) {}
Atlas::~Atlas() = default;

void Atlas::forget() {
    pages_.clear();
    slots_.clear();
    lastKey_ = {nullptr, 0};
}

AtlasSlot Atlas::slot(const rt::ImageDef& image, int density) {
    auto key = std::make_pair(&image, density);
    if (key == lastKey_) return lastSlot_;
    if (auto it = slots_.find(key); it != slots_.end()) {
        lastKey_ = key;
        return lastSlot_ = it->second;
    }
    // A picture whose pixels do not decode has reported itself, once, for every backend; it
    // is drawn as nothing from then on.
    const rt::Raster* raster = image.usableRaster(density);
    if (raster && raster->rgba.empty() && density != 1) raster = image.usableRaster(1);
    if (!raster) return slots_[key] = AtlasSlot{};
    AtlasSlot s;
    s.w = raster->width;
    s.h = raster->height;
    if (s.w <= 0 || s.h <= 0) return slots_[key] = s;

    int w = s.w + 2 * kGutter, h = s.h + 2 * kGutter;
    if (w > pageSize_ || h > pageSize_) {
        // Alone on a page of its own size (the GPU may still refuse it; then it shows nothing).
        s.page = int(pages_.size());
        pages_.push_back(std::make_unique<Page>(1, false));
        upload_.makePage(s.page, s.w, s.h);
    } else {
        stbrp_rect r{};
        r.w = w;
        r.h = h;
        for (std::size_t i = 0; i < pages_.size() && s.page < 0; ++i)
            if (pages_[i]->shared && stbrp_pack_rects(&pages_[i]->context, &r, 1) && r.was_packed)
                s.page = int(i);
        if (s.page < 0) {
            s.page = int(pages_.size());
            pages_.push_back(std::make_unique<Page>(pageSize_, true));
            upload_.makePage(s.page, pageSize_, pageSize_);
            stbrp_pack_rects(&pages_.back()->context, &r, 1);
        }
        s.x = r.x + kGutter;
        s.y = r.y + kGutter;
    }
    upload_.put(s.page, s.x, s.y, *raster);
    // The 2x pixels now live on the GPU alone; after a lost context they are decoded again
    // from the package. The 1x ones stay: hit tests read their alpha.
    if (raster == image.decoded2x.get()) image.decoded2x.reset();
    return slots_[key] = s;
}

}  // namespace web
