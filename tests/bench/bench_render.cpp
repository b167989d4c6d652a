// The software renderer on a busy frame: a full-stage opaque background and 30 mid-size
// pictures with soft edges, a third placed plainly, a third turned, a third scaled and faded.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "backends/software/SoftwareRenderer.hpp"

namespace {

using rt::DrawList;
using rt::ImageDef;
using rt::Matrix;
using rt::Raster;

template <class Texel>
std::shared_ptr<Raster> raster(int width, int height, Texel texel) {
    auto r = std::make_shared<Raster>();
    r->width = width;
    r->height = height;
    r->rgba.resize(std::size_t(width) * height * 4);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            std::uint8_t* p = &r->rgba[(std::size_t(j) * width + i) * 4];
            texel(i, j, p);
        }
    return r;
}

ImageDef background() {
    ImageDef image;
    image.bounds = {0, 0, 800, 480};
    for (int d : {1, 2}) {
        auto r = raster(800 * d, 480 * d, [d](int i, int j, std::uint8_t* p) {
            p[0] = std::uint8_t(200 + (i / d) % 50);
            p[1] = std::uint8_t(180 + (j / d) % 60);
            p[2] = 120;
            p[3] = 255;
        });
        (d == 1 ? image.decoded1x : image.decoded2x) = r;
    }
    return image;
}

// A 120x90 rounded blob, opaque inside and fading over its last few units.
ImageDef blob(int seed) {
    ImageDef image;
    image.bounds = {-60, -45, 120, 90};
    for (int d : {1, 2}) {
        auto r = raster(120 * d, 90 * d, [d, seed](int i, int j, std::uint8_t* p) {
            double x = (i + 0.5) / d - 60, y = (j + 0.5) / d - 45;
            double e = std::hypot(x / 58, y / 43);
            double a = std::clamp((1 - e) * 12, 0.0, 1.0);
            auto c = [a](int v) { return std::uint8_t(std::lround(v * a)); };
            p[0] = c(120 + seed * 37 % 130);
            p[1] = c(60 + seed * 53 % 190);
            p[2] = c(40 + seed * 71 % 200);
            p[3] = std::uint8_t(std::lround(a * 255));
        });
        (d == 1 ? image.decoded1x : image.decoded2x) = r;
    }
    return image;
}

struct Scene {
    ImageDef back = background();
    std::vector<ImageDef> pictures;
    DrawList list;

    Scene() {
        for (int k = 0; k < 30; ++k) pictures.push_back(blob(k));
        list.push_back({&back, Matrix{}, 1});
        for (int k = 0; k < 30; ++k) {
            double x = 70 + (k % 6) * 130, y = 60 + (k / 6) * 90;
            Matrix m = k % 3 == 0   ? Matrix::compose(x, y, 1, 1, 0)
                       : k % 3 == 1 ? Matrix::compose(x + 0.3, y + 0.6, 1, 1, 15 + 10 * k)
                                    : Matrix::compose(x, y, 1.3, 0.8, 5 * k);
            list.push_back({&pictures[k], m, k % 3 == 2 ? 0.6 : 1.0});
        }
    }
};

const Scene& scene() {
    static const Scene s;
    return s;
}

// Arguments: the frame's scale, then the threads (0: the renderer's default).
void render(benchmark::State& state, const DrawList& list) {
    const double scale = double(state.range(0));
    const software::RenderOptions options(software::Kernels::Fast, int(state.range(1)));
    Raster out;
    for (auto _ : state) {
        software::renderFrame(list, scale, out, 0xFFFFFFFF, options);
        benchmark::DoNotOptimize(out.rgba.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = double(out.width) * out.height;
}

void BM_RenderFrame(benchmark::State& state) {
    render(state, scene().list);
}
BENCHMARK(BM_RenderFrame)->ArgsProduct({{1, 2}, {1, 2, 4, 8, 0}})->Unit(benchmark::kMillisecond);

// The same frame drawn a frame's time after the last, as in play: the render threads have gone
// to sleep meanwhile, and waking them is part of the frame's cost.
void BM_RenderFrameAfterAWait(benchmark::State& state) {
    const double scale = double(state.range(0));
    const software::RenderOptions options(software::Kernels::Fast, int(state.range(1)));
    Raster out;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        state.ResumeTiming();
        software::renderFrame(scene().list, scale, out, 0xFFFFFFFF, options);
        benchmark::DoNotOptimize(out.rgba.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderFrameAfterAWait)->ArgsProduct({{1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of that frame: the background alone, then the pictures without it.
void BM_RenderBackgroundOnly(benchmark::State& state) {
    render(state, {scene().list.front()});
}
BENCHMARK(BM_RenderBackgroundOnly)->ArgsProduct({{1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_RenderPicturesOnly(benchmark::State& state) {
    render(state, DrawList(scene().list.begin() + 1, scene().list.end()));
}
BENCHMARK(BM_RenderPicturesOnly)->ArgsProduct({{1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);

// The yardstick for a frame: copying one 1x frame's bytes (800x480 pixels) on one thread.
void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<std::uint8_t> from(800 * 480 * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size()));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
