// Compares the bubble in a headless screenshot with its reference picture:
//   td_bubble_golden SCREENSHOT X Y W H GOLDEN FAILURE_DIR
// The part of the screenshot at (X, Y, W, H) must equal GOLDEN pixel for pixel (the headless
// renderer draws the same frame byte for byte everywhere). A missing or different reference
// fails and leaves actual.png (and expected.png) in FAILURE_DIR for tests/lang/bless.sh.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends/headless/Png.hpp"

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s SCREENSHOT X Y W H GOLDEN FAILURE_DIR\n", argv[0]);
        return 2;
    }
    rt::Raster shot, golden;
    std::string error;
    if (!headless::readPng(argv[1], shot, &error)) return std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str()), 1;
    int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > shot.width || y + h > shot.height)
        return std::fprintf(stderr, "the area lies outside the %dx%d screenshot\n", shot.width, shot.height), 2;
    rt::Raster part;
    part.width = w, part.height = h;
    part.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int row = 0; row < h; ++row)
        std::copy_n(shot.rgba.begin() + (std::ptrdiff_t(y + row) * shot.width + x) * 4, w * 4,
                    part.rgba.begin() + std::ptrdiff_t(row) * w * 4);
    bool have = headless::readPng(argv[6], golden, nullptr);
    if (have && golden.width == w && golden.height == h && golden.rgba == part.rgba) return 0;
    std::filesystem::path failures(argv[7]);
    std::filesystem::create_directories(failures);
    headless::writePng(part, (failures / "actual.png").string(), nullptr);
    if (have)
        std::filesystem::copy_file(argv[6], failures / "expected.png",
                                   std::filesystem::copy_options::overwrite_existing);
    std::fprintf(stderr, "%s: %s; the actual picture is %s\n", argv[6], have ? "differs" : "no reference picture",
                 (failures / "actual.png").c_str());
    return 1;
}
