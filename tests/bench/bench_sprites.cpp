// The sprite benchmark's frame in parts: the runtime tick and draw list alone, and with the
// software renderer drawing it (the whole-process table comes from td_spritemark).
#include <benchmark/benchmark.h>

#include "backends/headless/SoftwareRenderer.hpp"
#include "sprites/SpriteScene.hpp"

namespace {

void BM_SpritesTickAndDrawList(benchmark::State& state) {
    bench::SpriteScene scene;
    scene.setCount(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(scene.step().data());
}
BENCHMARK(BM_SpritesTickAndDrawList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SpritesFrame(benchmark::State& state) {
    bench::SpriteScene scene;
    scene.setCount(int(state.range(0)));
    rt::Raster out;
    for (auto _ : state) {
        headless::renderFrame(scene.step(), 1, out, 0x1099bbff);
        benchmark::DoNotOptimize(out.rgba.data());
    }
}
BENCHMARK(BM_SpritesFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
