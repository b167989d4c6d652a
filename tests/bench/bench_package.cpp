// Reading the game's module package (table, checks, PNG headers, sound decoding) and
// decoding its pictures, as loading and the first frames do.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "runtime/loading/Package.hpp"

namespace {

// The default module name; a build with another TD_GAME_MODULE skips these.
const std::string kGamePackage = std::string(TD_PACKAGE_DIR) + "/game.tdm";

bool loadBytes(benchmark::State& state, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(kGamePackage, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!bytes.empty()) return true;
    state.SkipWithError(("no game package at " + kGamePackage + " (build td_packages)").c_str());
    return false;
}

void BM_readGamePackage(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    if (!loadBytes(state, bytes)) return;
    for (auto _ : state) {
        auto lib = rt::readPackage(bytes, "game.tdm");
        benchmark::DoNotOptimize(lib.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_readGamePackage)->Unit(benchmark::kMillisecond);

void BM_decodeGamePictures(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    if (!loadBytes(state, bytes)) return;
    auto lib = rt::readPackage(bytes, "game.tdm");
    int density = int(state.range(0));
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (rt::ImageDef& im : lib->images) {
            (density == 1 ? im.decoded1x : im.decoded2x).reset();
            pixels += im.raster(density).width * im.raster(density).height;
        }
    }
    state.counters["pixels/s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_decodeGamePictures)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
