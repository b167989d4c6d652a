// Reading the game's module package (checksum, table, checks, PNG headers, sound set-up) and
// decoding its pictures, as loading and the first frames do; and the checksum alone, whose
// share of the reading is to stay small. Argument 0 is the desktop's package, 1 the page's
// light one (1x pictures, packed table).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "runtime/loading/Package.hpp"

namespace {

// The default module name; a build with another TD_GAME_MODULE skips these.
const std::string kGamePackages[] = {std::string(TD_PACKAGE_DIR) + "/game.tdm",
                                     std::string(TD_LIGHT_PACKAGE_DIR) + "/1x/game.tdm"};

bool loadBytes(benchmark::State& state, std::vector<std::uint8_t>& bytes, int which = 0) {
    const std::string& path = kGamePackages[which];
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!bytes.empty()) return true;
    state.SkipWithError(("no game package at " + path + " (build td_packages td_light_packages)").c_str());
    return false;
}

void BM_readGamePackage(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    if (!loadBytes(state, bytes, int(state.range(0)))) return;
    for (auto _ : state) {
        auto lib = rt::readPackage(bytes, "game.tdm");
        benchmark::DoNotOptimize(lib.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_readGamePackage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_checkGamePackage(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    if (!loadBytes(state, bytes, int(state.range(0)))) return;
    const std::uint32_t version = rt::getU32(&bytes[4]);
    for (auto _ : state) benchmark::DoNotOptimize(rt::packageChecksum(bytes, version));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_checkGamePackage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
