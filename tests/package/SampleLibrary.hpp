#pragma once
// A small library with every kind of content, for the package reader and writer tests.

#include <cstdint>
#include <vector>

#include "runtime/loading/Library.hpp"

namespace sample {

// RGBA pixels with straight alpha: a gradient whose alpha falls from 255 to 0 across rows.
std::vector<std::uint8_t> png(int width, int height);

// Pictures "a" (bounds -2,-3 4x6) and "b/c" (0,0 3x3); sounds "Beep" (mono) and "Chord"
// (stereo); clip "Main" (class MainView, 3 frames, labels start/end, a sound on frame 2,
// children: picture a and symbol Sub), clip "Sub" and button "Btn". Main is the main symbol.
rt::Library library();

}  // namespace sample
