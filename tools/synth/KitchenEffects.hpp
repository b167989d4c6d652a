#pragma once
// The kitchen's own effects: each step of the cooking answers with the sound of what it does.

#include <cstddef>

#include "Stereo.hpp"

namespace synth {

inline constexpr std::size_t kPanFrames = 22050;      // 0.50 s
inline constexpr std::size_t kScrapeFrames = 26460;   // 0.60 s
inline constexpr std::size_t kCreakFrames = 30870;    // 0.70 s
inline constexpr std::size_t kDoorFrames = 22050;     // 0.50 s
inline constexpr std::size_t kSqueezeFrames = 30870;  // 0.70 s
inline constexpr std::size_t kClinkFrames = 35280;    // 0.80 s
inline constexpr std::size_t kRustleFrames = 22050;   // 0.50 s
inline constexpr std::size_t kRollFrames = 26460;     // 0.60 s

// A roasting pan set down on the worktop: a dull metal clunk under a low wooden note.
StereoBuffer renderPan();
// A spoon scooping stuffing: two quick scrapes.
StereoBuffer renderScrape();
// The oven door swinging open on its hinge: a short, soft creak that rises and settles.
StereoBuffer renderCreak();
// The oven door shutting: a padded thump and the latch.
StereoBuffer renderDoor();
// Cream squeezed from a piping bag: a soft hiss and a wobbly falling "squish".
StereoBuffer renderSqueeze();
// A plate set on the table: two bright porcelain clinks.
StereoBuffer renderClink();
// Salad leaves put down: a crisp rustle.
StereoBuffer renderRustle();
// Round fruit put down: three little bounces, rising.
StereoBuffer renderRoll();

}  // namespace synth
