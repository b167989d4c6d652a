// The sprite benchmark's frame in parts: the runtime tick and draw list alone, and with the
// software renderer drawing it (the whole-process table comes from td_spritemark).
#include <benchmark/benchmark.h>

#include "backends/software/SoftwareRenderer.hpp"
#include "sprites/SpriteScene.hpp"

namespace {

void BM_SpritesTickAndDrawList(benchmark::State& state) {
    bench::SpriteScene scene;
    scene.setCount(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(scene.step().data());
}
BENCHMARK(BM_SpritesTickAndDrawList)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Arguments: the sprites, then the renderer's threads (0: its default).
void BM_SpritesFrame(benchmark::State& state) {
    bench::SpriteScene scene;
    scene.setCount(int(state.range(0)));
    const software::RenderOptions options(software::Kernels::Fast, int(state.range(1)));
    rt::Raster out;
    for (auto _ : state) {
        software::renderFrame(scene.step(), 1, out, 0x1099bbff, options);
        benchmark::DoNotOptimize(out.rgba.data());
    }
}
BENCHMARK(BM_SpritesFrame)->ArgsProduct({{1000, 10000, 20000}, {1, 2, 4, 0}})->Unit(benchmark::kMillisecond);

}  // namespace
