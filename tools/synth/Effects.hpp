#pragma once

#include <cstddef>

#include "Stereo.hpp"

namespace synth {

inline constexpr std::size_t kPopFrames = 13230;      // 0.30 s
inline constexpr std::size_t kClickFrames = 2646;     // 0.06 s
inline constexpr std::size_t kDingFrames = 88200;     // 2.00 s
inline constexpr std::size_t kSparkleFrames = 70560;  // 1.60 s

// A soft rising bloop for an item that lands where it belongs.
StereoBuffer renderPop();
// A light wooden tap for buttons.
StereoBuffer renderClick();
// The oven's bell: one gentle strike that rings out.
StereoBuffer renderDing();
// A quick rising run of celesta notes with a glitter on top, for "well done".
StereoBuffer renderSparkle();

}  // namespace synth
