#pragma once
// The stage painted straight into a window surface by the software renderer, for displays
// without a GPU: only the areas asked for, in the surface's own pixel format, the same pixels
// as a headless frame.
//
// What moves is mostly drawn over pictures that stay still (a backdrop, a scene): once the
// bottom of the list has stayed the same for a while, it is painted once into a picture of
// the whole stage, and each area then starts from that picture instead of every layer under
// what moved.

#include <SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

#include "backends/common/Layout.hpp"
#include "runtime/display/DrawList.hpp"
#include "runtime/loading/Library.hpp"

namespace sdl {

class SurfaceStage {
public:
    // Frames the bottom of the list must stay the same before it is painted as one picture.
    static constexpr int kSettleFrames = 30;

    // `diagnostics` hears once if the stage cannot be painted at all.
    explicit SurfaceStage(std::ostream& diagnostics);

    // Paints the part of `area` (output pixels) that lies inside the layout's stage and the
    // surface: `list` over a black stage, as the headless player draws it at the layout's
    // scale. Every other pixel of the surface is left as it was. Areas of one frame are
    // painted with the same list; a list that differs from the last one is the next frame.
    void paint(const rt::DrawList& list, const backend::Layout& layout, const backend::PixelRect& area,
               SDL_Surface& target);
    // Lets the pixels go (the window changed size, or the stage is not painted here).
    void forget();
    // How many items at the bottom of the list are painted from the still picture (0: none).
    std::size_t stillItems() const { return stillItems_; }

private:
    void follow(const rt::DrawList& list, const backend::Layout& layout);

    std::ostream& diagnostics_;
    rt::Raster frame_;              // the stage at the layout's scale; only the areas being painted are current
    rt::DrawList last_;             // the list of the frame being painted
    std::size_t settledDepth_ = 0;  // items at the bottom unchanged from one frame to the next
    int settledFrames_ = 0;         // for how many frames that depth has held
    std::size_t stillItems_ = 0;    // items the still picture holds (the list's bottom ones)
    rt::ImageDef still_;            // those items painted over the stage, covering it
    std::shared_ptr<rt::Raster> stillPixels_;
    rt::DrawList painted_;  // what each area is painted from
    bool reported_ = false;
};

// Copies `area` of `frame` (opaque premultiplied RGBA) into `target` with its top-left pixel
// at (x, y), in the surface's pixel format. The area must lie inside both.
void copyToSurface(const rt::Raster& frame, const backend::PixelRect& area, SDL_Surface& target, int x, int y);

}  // namespace sdl
