#pragma once
// Time on the runtime's clock, in units that divide a millisecond, a frame at 60 fps and a
// sample at 44100 Hz exactly, so frames, timers and sounds never drift against each other.

#include <cstdint>

namespace rt {

using Time = std::int64_t;
inline constexpr Time kUnitsPerSecond = 441000;
inline constexpr Time kUnitsPerMs = 441;
inline constexpr int kFrameRate = 60;
inline constexpr Time kFrameUnits = kUnitsPerSecond / kFrameRate;  // 7350
inline constexpr int kSampleRate = 44100;
inline constexpr Time kSampleUnits = kUnitsPerSecond / kSampleRate;  // 10

inline constexpr Time fromMs(double ms) { return Time(ms * double(kUnitsPerMs) + 0.5); }
inline constexpr double toMs(Time t) { return double(t) / double(kUnitsPerMs); }

}  // namespace rt
