/*
 * Paints areas of the stage in software and copies them into a window surface. paint() clips the
 * area, lets follow() compare the list with the previous one, renders into frame_ and hands the
 * same rectangle to copyToSurface(). Between calls follow() keeps how many bottom items have held
 * still, and the picture that replaces them once they settle. After a change of size forget() has
 * to come first, because follow() returns early on an unchanged list.
 */
#include "backends/sdl/SurfaceStage.hpp"

#include <SDL_pixels.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include "backends/common/ChangedAreas.hpp"
#include "backends/software/SoftwareRenderer.hpp"

namespace sdl {

namespace {

constexpr std::uint32_t kStageRGBA = 0x000000ff;  // under the game's pictures, as headless frames

// Whether each colour of a four-byte format is one whole byte, as in every format of X
// visuals of depth 24 and 32: pixels then move by shifting.
bool byteChannels(const SDL_PixelFormat& f) {
    // Mask 0x00ff0000 with shift 16 passes, for example; a ten-bit channel fails, and such a
    // format goes through SDL's conversion instead.
    auto isByte = [](std::uint32_t mask, int shift) { return mask == 0xffu << shift && shift % 8 == 0; };
    return f.BytesPerPixel == 4 && isByte(f.Rmask, f.Rshift) && isByte(f.Gmask, f.Gshift) &&
           isByte(f.Bmask, f.Bshift) && (f.Amask == 0 || isByte(f.Amask, f.Ashift));
}

typedef std::uint32_t U32x4 __attribute__((vector_size(16)));

// Four pixels a step, then one at a time.
void shiftRow(std::uint8_t* dst, const std::uint8_t* src, int n, unsigned rs, unsigned gs, unsigned bs,
              std::uint32_t opaque) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        U32x4 p;
        std::memcpy(&p, src + std::size_t(i) * 4, sizeof p);  // R, G, B, A in memory
        // On a little-endian machine R is the lowest byte. Bytes 12 34 56 (hex) with shifts 16, 8,
        // 0 and `opaque` 0xff000000 give 0xff123456; the source's alpha is dropped, as the frame
        // is opaque.
        const U32x4 q = (p & 0xff) << rs | ((p >> 8) & 0xff) << gs | ((p >> 16) & 0xff) << bs | opaque;
        std::memcpy(dst + std::size_t(i) * 4, &q, sizeof q);
    }
    for (; i < n; ++i) {
        std::uint32_t p;
        std::memcpy(&p, src + std::size_t(i) * 4, 4);
        const std::uint32_t q = (p & 0xff) << rs | ((p >> 8) & 0xff) << gs | ((p >> 16) & 0xff) << bs | opaque;
        std::memcpy(dst + std::size_t(i) * 4, &q, 4);
    }
}

}  // namespace

void copyToSurface(const rt::Raster& frame, const backend::PixelRect& area, SDL_Surface& target, int x, int y) {
    if (area.w <= 0 || area.h <= 0) return;
    const bool locked = SDL_MUSTLOCK(&target);
    if (locked && SDL_LockSurface(&target) != 0) return;
    const SDL_PixelFormat& f = *target.format;
    const std::size_t srcPitch = std::size_t(frame.width) * 4;
    const std::uint8_t* src = frame.rgba.data() + std::size_t(area.y) * srcPitch + std::size_t(area.x) * 4;
    auto* dst = static_cast<std::uint8_t*>(target.pixels) + std::ptrdiff_t(y) * target.pitch +
                std::ptrdiff_t(x) * f.BytesPerPixel;
    if (byteChannels(f)) {
        for (int row = 0; row < area.h; ++row)
            shiftRow(dst + std::ptrdiff_t(row) * target.pitch, src + std::size_t(row) * srcPitch, area.w, f.Rshift,
                     f.Gshift, f.Bshift, f.Amask);
    } else {
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGBA32, src, int(srcPitch), f.format, dst, target.pitch);
    }
    if (locked) SDL_UnlockSurface(&target);
}

SurfaceStage::SurfaceStage(std::ostream& diagnostics)
    : diagnostics_(diagnostics), stillPixels_(std::make_shared<rt::Raster>()) {
    still_.name = "still stage";
    still_.bounds = {0, 0, double(backend::kStageWidth), double(backend::kStageHeight)};
    still_.decoded1x = stillPixels_;
}

void SurfaceStage::forget() {
    // The still raster is emptied in place, not replaced, so that still_.decoded1x goes on
    // pointing to it.
    frame_ = {};
    *stillPixels_ = {};
    stillItems_ = 0;
    last_.clear();
    settledDepth_ = 0;
    settledFrames_ = 0;
}

void SurfaceStage::follow(const rt::DrawList& list, const backend::Layout& layout) {
    if (!last_.empty() && backend::sameFrame(list, last_)) return;  // another area of this frame
    std::size_t depth = 0;
    const std::size_t shorter = std::min(list.size(), last_.size());
    while (depth < shorter && backend::sameItem(list[depth], last_[depth])) ++depth;
    // Say the bottom 9 of 12 items keep still: the first comparison sets depth 9 and count 0, and
    // 30 more frames at depth 9 bring the still picture. Repeats of an identical list returned
    // above and are not counted.
    if (depth == settledDepth_) {
        ++settledFrames_;
    } else {
        settledDepth_ = depth;
        settledFrames_ = 0;
    }
    last_ = list;
    // The still picture holds the bottom items of the frame it was made for: it serves while
    // every frame since has kept them.
    if (depth < stillItems_ || stillPixels_->width != layout.stage.w || stillPixels_->height != layout.stage.h)
        stillItems_ = 0;
    // Asking for a greater depth lets the picture grow when more items settle, and keeps it from
    // being painted again on every frame at the same depth.
    if (settledFrames_ >= kSettleFrames && settledDepth_ > stillItems_) {
        const rt::DrawList bottom(list.begin(), list.begin() + std::ptrdiff_t(settledDepth_));
        software::renderFrame(bottom, layout.scale, *stillPixels_, kStageRGBA);
        stillItems_ = settledDepth_;
    }
    painted_.clear();
    if (stillItems_ == 0) return;
    painted_.push_back({&still_, rt::Matrix{}, 1});
    // stillItems_ is at most `depth` here, so this start lies within the list.
    painted_.insert(painted_.end(), list.begin() + std::ptrdiff_t(stillItems_), list.end());
}

void SurfaceStage::paint(const rt::DrawList& list, const backend::Layout& layout, const backend::PixelRect& area,
                         SDL_Surface& target) {
    const backend::PixelRect& stage = layout.stage;
    const backend::PixelRect out = backend::intersect(backend::intersect(area, stage), {0, 0, target.w, target.h});
    if (out.w <= 0 || out.h <= 0) return;
    try {
        follow(list, layout);
        if (frame_.width != stage.w || frame_.height != stage.h) {
            frame_.width = stage.w;
            frame_.height = stage.h;
            frame_.rgba.assign(std::size_t(stage.w) * std::size_t(stage.h) * 4, 0);
        }
        // frame_ starts at the stage's corner. With the stage at x 100, an area from x 90, 50
        // wide, is clipped to x 100, 40 wide, and local.x is 0.
        const backend::PixelRect local{out.x - stage.x, out.y - stage.y, out.w, out.h};
        software::renderArea(stillItems_ ? painted_ : list, layout.scale, frame_, local, kStageRGBA);
        copyToSurface(frame_, local, target, out.x, out.y);
    } catch (const std::exception& e) {
        // A failed area is skipped and the program goes on. forget() leaves reported_ set, so
        // later failures add no more lines.
        if (!reported_) diagnostics_ << "turkey-dinner: the stage is not drawn: " << e.what() << "\n";
        reported_ = true;
    }
}

}  // namespace sdl
