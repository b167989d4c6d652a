#pragma once

#include <cstddef>

#include "Stereo.hpp"

namespace synth {

inline constexpr std::size_t kPopFrames = 13230;      // 0.30 s
inline constexpr std::size_t kClickFrames = 6615;     // 0.15 s
inline constexpr std::size_t kDingFrames = 88200;     // 2.00 s
inline constexpr std::size_t kSparkleFrames = 70560;  // 1.60 s
inline constexpr std::size_t kLandFrames = 17640;     // 0.40 s
inline constexpr std::size_t kTickFrames = 22050;     // 0.50 s
inline constexpr std::size_t kPlaceFrames = 22050;    // 0.50 s
inline constexpr std::size_t kJingleFrames = 88200;   // 2.00 s
inline constexpr std::size_t kFanfareFrames = 132300; // 3.00 s
inline constexpr std::size_t kNotHereFrames = 22050;  // 0.50 s

// A soft rising bloop for an item that lands where it belongs.
StereoBuffer renderPop();
// A light wooden tap with a short note, for buttons.
StereoBuffer renderClick();
// The oven's bell: one gentle strike that rings out.
StereoBuffer renderDing();
// A quick rising run of celesta notes with a glitter on top, for "well done".
StereoBuffer renderSparkle();
// A soft bounce and two bright marimba notes: a grocery dropping into the cart.
StereoBuffer renderLand();
// A light two-note celesta "ti-ting": a tick on the shopping list.
StereoBuffer renderTick();
// A warm wooden knock with a rising third: something set down in its place in the kitchen.
StereoBuffer renderPlace();
// A cheerful rising arpeggio with a glittering chord: a job finished.
StereoBuffer renderJingle();
// "Ta-ta-ta-taaa" over a full chord, with a glitter at the end: the dinner is served.
StereoBuffer renderFanfare();
// A soft, friendly "uh-uh", two hummed notes falling a minor third: an item let go where it
// does not belong, which stays in hand.
StereoBuffer renderNotHere();

}  // namespace synth
