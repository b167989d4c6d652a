#pragma once

#include <cstddef>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;

// Two float channels of equal length, nominally within [-1, 1].
struct StereoBuffer {
  std::vector<float> left;
  std::vector<float> right;

  StereoBuffer() = default;
  explicit StereoBuffer(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  std::size_t frames() const { return left.size(); }
};

// How a voice that reaches past either end of the buffer is placed: cut off, or wrapped around
// so that a looping track hears the tail of its last bar over its first.
enum class Placement { clip, wrap };

// Mixes a mono voice into `out` starting at frame `start` (negative starts are allowed) with a
// constant-power pan in [-1, 1].
void mixIn(StereoBuffer& out, const std::vector<float>& voice, long start, float gain, float pan,
           Placement placement);

// Adds `source` scaled by `gain` into `out`; both must have the same length.
void addInto(StereoBuffer& out, const StereoBuffer& source, float gain);

}  // namespace synth
