#pragma once
// Texture pages for the page's GPU renderer: every picture drawn is packed once into a page
// (a picture too large for one gets a page of its own), so that a frame is a few draw calls,
// one per run of quads on the same page. Pages are uploaded through `Upload`; forget()
// drops them all (a new density, a lost GPU context) and the next frame packs again. A 2x
// picture's decoded pixels are freed once uploaded.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "runtime/loading/Library.hpp"

namespace web {

struct AtlasSlot {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;  // texels on the page
};

class Atlas {
public:
    // Makes page `page` of `width` x `height` texels (transparent), or puts `raster` at
    // (x, y) of it; the raster is premultiplied RGBA.
    struct Upload {
        std::function<void(int page, int width, int height)> makePage;
        std::function<void(int page, int x, int y, const rt::Raster& raster)> put;
    };

    Atlas(Upload upload, int pageSize);
    ~Atlas();

    // Where the raster of `image` at `density` lies, packing and uploading it on first use.
    // Throws the library's error the first time a picture cannot be decoded; its slot is
    // empty (page -1) from then on.
    AtlasSlot slot(const rt::ImageDef& image, int density);
    void forget();
    int pageCount() const { return int(pages_.size()); }

private:
    struct Page;
    Upload upload_;
    int pageSize_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::map<std::pair<const rt::ImageDef*, int>, AtlasSlot> slots_;
    // The last picture asked for: a frame draws runs of the same picture.
    std::pair<const rt::ImageDef*, int> lastKey_{nullptr, 0};
    AtlasSlot lastSlot_;
};

}  // namespace web
