#pragma once
// Comparison of rendered frames with the reference images in tests/render/golden/. A missing
// or different reference fails and leaves expected, actual and difference images in the
// build folder; only tests/render/bless.sh turns an actual image into a reference.

#include <gtest/gtest.h>

#include <string>

#include "runtime/loading/Library.hpp"

namespace rt::test {

// A channel may differ by this much from the reference without counting...
constexpr int kGoldenTolerance = 2;
// ...and this many pixels may differ by more.
constexpr int kGoldenMaxOffPixels = 8;

testing::AssertionResult matchesGolden(const Raster& actual, const std::string& name);

}  // namespace rt::test
