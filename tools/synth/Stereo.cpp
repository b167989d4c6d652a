/*
 * Adds mono voices and whole stereo buffers into an existing buffer; both functions accumulate, so
 * what is already there is kept.
 */
#include "Stereo.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace synth {

void mixIn(StereoBuffer& out, const std::vector<float>& voice, long start, float gain, float pan,
           Placement placement) {
  const long frames = static_cast<long>(out.frames());
  if (frames == 0) return;
  // Pan -1..1 becomes an angle of 0..pi/2, so the squared side gains always sum to gain squared;
  // centre gives each side about 0.707 of gain.
  const double angle = (std::clamp(static_cast<double>(pan), -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
  const float gainLeft = gain * static_cast<float>(std::cos(angle));
  const float gainRight = gain * static_cast<float>(std::sin(angle));
  for (std::size_t i = 0; i < voice.size(); ++i) {
    long at = start + static_cast<long>(i);
    if (placement == Placement::wrap) {
      at %= frames;
      // % keeps the sign of a negative start: with 100 frames, -130 gives -30, then 70.
      if (at < 0) at += frames;
    } else if (at < 0 || at >= frames) {
      continue;
    }
    out.left[static_cast<std::size_t>(at)] += gainLeft * voice[i];
    out.right[static_cast<std::size_t>(at)] += gainRight * voice[i];
  }
}

void addInto(StereoBuffer& out, const StereoBuffer& source, float gain) {
  if (out.frames() != source.frames()) throw std::invalid_argument("addInto: buffer lengths differ");
  for (std::size_t i = 0; i < out.frames(); ++i) {
    out.left[i] += gain * source.left[i];
    out.right[i] += gain * source.right[i];
  }
}

}  // namespace synth
