#pragma once
// The reference renderer: turns a frame's draw list into premultiplied RGBA pixels in memory.
// Headless runs, replays and screenshots show what it draws, and the render tests hold it to
// reference images, so its output is deterministic for a given list and scale.

#include <cstdint>

#include "backends/common/PixelRect.hpp"
#include "runtime/display/DrawList.hpp"
#include "runtime/loading/Library.hpp"

namespace software {

// Paints `list` in order over a background into `out`, which becomes round(800*scale) x
// round(480*scale) pixels showing the whole stage. Pictures use their 2x raster when
// scale > 1 (their 1x raster when they have no 2x one) and their 1x raster otherwise, sampled
// bilinearly; rasters must be premultiplied. `backgroundRGBA` is 0xRRGGBBAA with straight
// alpha. Items without a picture or raster, with alpha 0 or with a singular transform draw
// nothing. Throws std::invalid_argument unless scale is a finite number giving a frame of
// 1 to 16384 pixels a side. A picture not decoded yet is decoded on the calling thread, before
// anything is drawn; one whose pixels cannot be decoded is skipped (the picture reports it).
//
// `Kernels::Reference` draws every pixel through the one checked, pixel-at-a-time sampler; the
// default takes the fast paths (plain copies, spans four pixels at a time, AVX2 where the CPU
// has it), which give the same bytes exactly. `Kernels::Baseline` takes the same fast paths in
// their baseline instruction set (SSE2 on x86-64) whatever the CPU, so that tests check both.
enum class Kernels { Fast, Baseline, Reference };

// How a frame is drawn; the bytes are the same whatever is chosen here, but for the kernels'.
struct RenderOptions {
    RenderOptions(Kernels kernels = Kernels::Fast, int threads = 0, int bandRows = 0)
        : kernels(kernels), threads(threads), bandRows(bandRows) {}

    Kernels kernels;
    // Threads that draw, the caller's among them, each taking bands of rows in turn: 1 draws on
    // the calling thread alone; 0 takes the machine's cores (8 at most), and the calling thread
    // alone where there is little to draw. The browser build always draws on the calling thread.
    int threads;
    // Rows in a band; 0 chooses from the area and the threads.
    int bandRows;
};

void renderFrame(const rt::DrawList& list, double scale, rt::Raster& out, std::uint32_t backgroundRGBA,
                 const RenderOptions& options = {});

// Paints only `area` of the frame renderFrame would make: inside it the same bytes, the
// background filled there alone; every pixel outside it keeps what it was. `out` must already
// be that frame (its size for `scale`, e.g. from an earlier renderFrame), or this throws
// std::invalid_argument, as it does for an unusable scale. The area is clipped to the frame;
// an empty one paints nothing.
void renderArea(const rt::DrawList& list, double scale, rt::Raster& out, backend::PixelRect area,
                std::uint32_t backgroundRGBA, const RenderOptions& options = {});

}  // namespace software
