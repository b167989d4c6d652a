/*
 * Compares a rendered frame with its reference PNG pixel by pixel and turns the outcome into a
 * gtest assertion result. The failure folder for that name is cleared before the comparison, so
 * images found there come from the latest run. On a mismatch the reason is gathered in a text
 * stream, the images are written, and write errors join the same text.
 */
#include "Golden.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Pictures.hpp"
#include "backends/headless/Png.hpp"

namespace rt::test {

namespace {

namespace fs = std::filesystem;
using headless::readPng;
using headless::writePng;

// Where a mismatch is seen: each pixel of the reference dimmed, with red for a difference
// beyond the tolerance and yellow for a smaller one.
Raster differenceImage(const Raster& expected, const Raster& actual) {
    Raster d;
    d.width = actual.width;
    d.height = actual.height;
    d.rgba.resize(actual.rgba.size());
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            Rgba e = pixelAt(expected, x, y), a = pixelAt(actual, x, y);
            int diff = std::max({std::abs(e.r - a.r), std::abs(e.g - a.g), std::abs(e.b - a.b),
                                 std::abs(e.a - a.a)});
            // A quarter of the mean brightness: white gives 765 / 12 = 63, dark enough for red and
            // yellow to stand out.
            int grey = (e.r + e.g + e.b) / 12;
            Rgba c = diff > kGoldenTolerance ? Rgba{255, 0, 0, 255}
                     : diff > 0              ? Rgba{255, 220, 0, 255}
                                             : Rgba{grey, grey, grey, 255};
            setPixel(d, x, y, c);
        }
    return d;
}

// A failed write is appended to the message instead of hiding the mismatch that led here.
void save(const Raster& r, const fs::path& path, std::ostringstream& why) {
    std::string error;
    if (!writePng(r, path.string(), &error)) why << "; " << error;
}

}  // namespace

testing::AssertionResult matchesGolden(const Raster& actual, const std::string& name) {
    const fs::path golden = fs::path(TD_SOURCE_DIR) / "tests/render/golden" / (name + ".png");
    const fs::path failures = fs::path(TD_BINARY_DIR) / "render-failures" / name;
    std::error_code ec;
    fs::remove_all(failures, ec);

    std::ostringstream why;
    Raster expected;
    std::string readError;
    bool haveGolden = readPng(golden.string(), expected, &readError);
    // Sizes must agree before pixels are read, since pixelAt does no bounds check and uses each
    // raster's own width.
    if (haveGolden && expected.width == actual.width && expected.height == actual.height) {
        int off = 0, worst = 0;
        for (int y = 0; y < actual.height; ++y)
            for (int x = 0; x < actual.width; ++x) {
                Rgba e = pixelAt(expected, x, y), a = pixelAt(actual, x, y);
                int diff = std::max({std::abs(e.r - a.r), std::abs(e.g - a.g), std::abs(e.b - a.b),
                                     std::abs(e.a - a.a)});
                worst = std::max(worst, diff);
                off += diff > kGoldenTolerance;
            }
        // Eight pixels may be off by any amount; a ninth fails. Returning here leaves no failure
        // folder behind.
        if (off <= kGoldenMaxOffPixels) return testing::AssertionSuccess();
        why << name << ": " << off << " pixels differ by more than " << kGoldenTolerance
            << " (at most " << kGoldenMaxOffPixels << " may), the largest difference is " << worst;
    } else if (haveGolden) {
        why << name << ": the reference is " << expected.width << "x" << expected.height
            << ", the frame " << actual.width << "x" << actual.height;
    } else {
        why << name << ": no reference image (" << readError << ")";
    }

    // An error here is ignored because the writes below then fail and report it.
    fs::create_directories(failures, ec);
    save(actual, failures / "actual.png", why);
    if (haveGolden) {
        save(expected, failures / "expected.png", why);
        if (expected.width == actual.width && expected.height == actual.height)
            save(differenceImage(expected, actual), failures / "diff.png", why);
    }
    why << "\nimages in " << failures.string() << "; once the actual image is right, run "
        << "tests/render/bless.sh " << TD_BINARY_DIR << " " << name;
    return testing::AssertionFailure() << why.str();
}

}  // namespace rt::test
