#pragma once
// What the short effects are made of: onsets after a lead-in, the finishing touch every effect
// gets, and a few shared gestures.

#include <functional>
#include <vector>

#include "Stereo.hpp"

namespace synth {

// A few milliseconds of silence before the onset keep the codec's pre-echo of a sharp attack
// out of the very first frames, which would otherwise click as the effect starts.
inline constexpr long kLeadIn = 176;

// The frame of an onset `seconds` after the lead-in.
long at(double seconds);

// Adds a little room, sets the peak and fades the very end, so each effect ends in silence.
StereoBuffer finish(StereoBuffer dry, float reverbSend, double peakDb, double fadeSeconds);

// High glints scattered after `from`, thinning out: the sparkle of a reward.
void addGlints(StereoBuffer& out, double from, int count, float gain, unsigned seed);

// Two marimba notes a step apart in time, the first a little left, the second a little right:
// the "ta-da" of something arriving where it belongs.
void addTwoNotes(StereoBuffer& out, int first, int second, double start, double gap, float pan);

// `seconds` of noise through a band from `lowHz` to `highHz`, shaped by `envelope` (of the
// time in seconds): the stuff of scrapes, rustles and hisses.
std::vector<float> bandNoise(double seconds, double lowHz, double highHz, unsigned seed,
                             const std::function<double(double)>& envelope);

}  // namespace synth
