// The desktop's painting without a GPU, on the preloader waiting for a tap (hearts rising and
// fading over a still scene): per frame the runtime's tick and draw list, the changed areas,
// and those areas painted into a window-like surface, either by SDL's software renderer (as
// the desktop did) or straight by the software renderer. Args: painter (0 SDL, 1 direct),
// window width and height.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "backends/common/ChangedAreas.hpp"
#include "backends/common/Layout.hpp"
#include "backends/sdl/StageRenderer.hpp"
#include "backends/sdl/SurfaceStage.hpp"
#include "support/AppRuntime.hpp"

namespace {

void BM_DesktopWaitingPreloaderFrame(benchmark::State& state) {
    const bool direct = state.range(0) == 1;
    const int width = int(state.range(1)), height = int(state.range(2));
    fixture::AppRuntime app;
    app.runtime.advanceFrames(400);
    const backend::Layout layout = backend::computeLayout(width, height);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface);
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(
        surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, SDL_DestroyRenderer);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    std::ostringstream diagnostics;
    sdl::StageRenderer sdlStage(renderer.get(), diagnostics);
    sdl::SurfaceStage directStage(diagnostics);
    auto paint = [&](const rt::DrawList& list, const backend::PixelRect& area) {
        if (direct) return directStage.paint(list, layout, area, *surface);
        SDL_Rect clip{area.x, area.y, area.w, area.h},
            stage{layout.stage.x, layout.stage.y, layout.stage.w, layout.stage.h};
        SDL_RenderSetClipRect(renderer.get(), &clip);
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderFillRect(renderer.get(), &stage);
        sdlStage.draw(list, layout, &area);
    };
    rt::DrawList shown = app.runtime.drawList();
    paint(shown, layout.stage);
    SDL_RenderFlush(renderer.get());
    std::size_t areas = 0, pixels = 0;
    for (auto _ : state) {
        app.runtime.advanceFrames(1);
        rt::DrawList list = app.runtime.drawList();
        for (const backend::PixelRect& a : backend::changedAreas(shown, list, layout)) {
            paint(list, a);
            ++areas;
            pixels += std::size_t(a.w) * std::size_t(a.h);
        }
        SDL_RenderFlush(renderer.get());
        shown = std::move(list);
    }
    state.counters["areas"] = benchmark::Counter(double(areas), benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    if (direct) state.counters["still"] = double(directStage.stillItems());
    if (!diagnostics.str().empty()) state.SkipWithError(diagnostics.str().c_str());
}
// The app's own window (stage at 1x under the banner), and a larger one (2x pictures, scaled).
BENCHMARK(BM_DesktopWaitingPreloaderFrame)
    ->ArgNames({"direct", "w", "h"})
    ->Args({0, 800, 530})
    ->Args({1, 800, 530})
    ->Args({0, 1000, 600})
    ->Args({1, 1000, 600})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
