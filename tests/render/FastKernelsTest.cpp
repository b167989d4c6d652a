// The renderer's fast paths (plain copies, spans several pixels at a time, in the widest and
// in the baseline instruction set) against its reference sampler: the same bytes, on random cases.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Pictures.hpp"
#include "backends/headless/SoftwareRenderer.hpp"

namespace rt {
namespace {

using headless::Kernels;
using headless::renderFrame;

// Texels mostly opaque, clear or soft, as real art is, with runs of each.
std::shared_ptr<Raster> mixedRaster(int width, int height, std::mt19937& gen) {
    std::vector<int> alphas(std::size_t(width) * height);
    int run = 0, a = 255;
    for (int& v : alphas) {
        if (run-- <= 0) {
            run = int(gen() % 12);
            unsigned kind = gen() % 4;
            a = kind == 0 ? 0 : kind == 1 ? int(gen() % 256) : 255;
        }
        v = a;
    }
    return test::makeRaster(width, height, [&](int i, int j) {
        int alpha = alphas[std::size_t(j) * width + i];
        auto c = [&] { return alpha ? int(gen() % unsigned(alpha + 1)) : 0; };
        int r = c(), g = c(), b = c();
        return test::Rgba{r, g, b, alpha};
    });
}

TEST(FastKernels, MatchTheReferenceSamplerExactly) {
    std::mt19937 gen(20261223);
    std::uniform_real_distribution<double> unit(0, 1);
    Raster fast, reference;
    for (int round = 0; round < 60; ++round) {
        std::vector<ImageDef> pictures;
        pictures.reserve(12);
        for (int p = 0; p < 12; ++p) {
            int w = 1 + int(gen() % 70), h = 1 + int(gen() % 50);
            pictures.push_back(test::makePicture({-w / 2.0, -double(h), double(w), double(h)},
                                                 mixedRaster(w, h, gen), mixedRaster(2 * w, 2 * h, gen)));
        }
        DrawList list;
        for (int item = 0; item < 24; ++item) {
            // Whole and fractional positions, upright and turned, at one texel a pixel or not,
            // over the frame's edges too; some faded.
            double x = -40 + unit(gen) * 880, y = -30 + unit(gen) * 540;
            unsigned kind = gen() % 5;
            if (kind == 0) x = std::round(x), y = std::round(y);
            double rotation = kind == 3 ? unit(gen) * 360 : 0;
            double scale = kind == 4 ? 0.3 + unit(gen) * 2 : 1;
            double alpha = gen() % 3 == 0 ? unit(gen) : 1;
            list.push_back({&pictures[gen() % pictures.size()], Matrix::compose(x, y, scale, scale, rotation), alpha});
        }
        for (double frameScale : {1.0, 2.0, 1.5}) {
            renderFrame(list, frameScale, reference, 0x336699FF, Kernels::Reference);
            for (Kernels kernels : {Kernels::Fast, Kernels::Baseline}) {
                renderFrame(list, frameScale, fast, 0x336699FF, kernels);
                ASSERT_EQ(fast.rgba, reference.rgba) << "round " << round << " at scale " << frameScale
                                                     << (kernels == Kernels::Fast ? " (widest kernels)" : " (baseline kernels)");
            }
        }
    }
}

}  // namespace
}  // namespace rt
