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

// Rounded to the nearest unit, halves away from zero (as std::llround, which is not constexpr).
inline constexpr Time fromMs(double ms) {
    double units = ms * double(kUnitsPerMs);
    Time whole = Time(units);  // toward zero
    double rest = units - double(whole);
    return whole + (rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0);
}
inline constexpr double toMs(Time t) { return double(t) / double(kUnitsPerMs); }

}  // namespace rt
