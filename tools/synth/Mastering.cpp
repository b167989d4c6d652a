/*
 * Measures the level of stereo buffers and corrects it in place. master() takes the peak, scales
 * the whole buffer relative to the ceiling and hands it to limit(), which works out a gain per
 * frame, spreads each dip over its neighbours and applies it. Gains are linear factors; decibels
 * appear only at the conversions.
 */
#include "Mastering.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace synth {

// The floor keeps log10 away from zero, so silence reads as -240 dB and not minus infinity.
double toDb(double linear) { return 20.0 * std::log10(std::max(linear, 1e-12)); }
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

double peakOf(const StereoBuffer& buffer) {
  double peak = 0.0;
  for (std::size_t i = 0; i < buffer.frames(); ++i)
    peak = std::max({peak, static_cast<double>(std::fabs(buffer.left[i])), static_cast<double>(std::fabs(buffer.right[i]))});
  return peak;
}

double rmsOf(const StereoBuffer& buffer) {
  if (buffer.frames() == 0) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < buffer.frames(); ++i)
    sum += static_cast<double>(buffer.left[i]) * buffer.left[i] + static_cast<double>(buffer.right[i]) * buffer.right[i];
  return std::sqrt(sum / (2.0 * static_cast<double>(buffer.frames())));
}

void scale(StereoBuffer& buffer, double gain) {
  for (std::size_t i = 0; i < buffer.frames(); ++i) {
    buffer.left[i] = static_cast<float>(buffer.left[i] * gain);
    buffer.right[i] = static_cast<float>(buffer.right[i] * gain);
  }
}

void limit(StereoBuffer& buffer, double ceiling, std::size_t window, Placement placement) {
  const std::size_t frames = buffer.frames();
  if (frames == 0) return;
  const std::size_t hold = window;
  const std::size_t smooth = window / 2;
  // What the two passes below use up on either side: a window of 529 gives 529 + 264 = 793 frames.
  const std::size_t margin = hold + smooth;
  const long n = static_cast<long>(frames);

  // Gain each frame needs on its own, over the buffer and a margin on both sides.
  std::vector<double> needed(frames + 2 * margin);
  for (std::size_t k = 0; k < needed.size(); ++k) {
    long i = static_cast<long>(k) - static_cast<long>(margin);
    if (placement == Placement::wrap) {
      i %= n;
      // % keeps the sign of i, so with n = 1000 frame -793 becomes 207.
      if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
      needed[k] = 1.0;
      continue;
    }
    const auto at = static_cast<std::size_t>(i);
    const double level = std::max(std::fabs(buffer.left[at]), std::fabs(buffer.right[at]));
    needed[k] = level > ceiling ? ceiling / level : 1.0;
  }

  // The smallest need within `hold` frames either side. Averaging that over `smooth` frames
  // either side can only look at values that already include a frame's own need, so the
  // smoothed gain never lets a sample past the ceiling.
  const std::size_t heldCount = frames + 2 * smooth;
  std::vector<double> held(heldCount);
  std::deque<std::size_t> candidates;
  // The needs of the queued indices rise from front to back, so the front is the minimum of the
  // current span.
  for (std::size_t k = 0; k < needed.size(); ++k) {
    while (!candidates.empty() && needed[candidates.back()] >= needed[k]) candidates.pop_back();
    candidates.push_back(k);
    if (k >= 2 * hold) {
      const std::size_t centre = k - hold;
      while (candidates.front() + hold < centre) candidates.pop_front();
      // held[j] belongs to frame j - smooth, so held[i] to held[i + 2 * smooth] are centred on
      // frame i.
      held[centre - hold] = needed[candidates.front()];
    }
  }

  std::vector<double> prefix(heldCount + 1, 0.0);
  for (std::size_t k = 0; k < heldCount; ++k) prefix[k + 1] = prefix[k] + held[k];
  const double span = static_cast<double>(2 * smooth + 1);
  for (std::size_t i = 0; i < frames; ++i) {
    // min() absorbs rounding in the prefix sums that could lift the gain above 1.
    const double gain = std::min(1.0, (prefix[i + 2 * smooth + 1] - prefix[i]) / span);
    buffer.left[i] = static_cast<float>(buffer.left[i] * gain);
    buffer.right[i] = static_cast<float>(buffer.right[i] * gain);
  }
}

void master(StereoBuffer& buffer, double ceiling, double headroomDb, Placement placement) {
  const double peak = peakOf(buffer);
  if (peak <= 0.0) return;
  // With a ceiling of 0.9 and 6 dB the peak goes to about 1.8, and limit() then halves it.
  scale(buffer, ceiling * fromDb(headroomDb) / peak);
  limit(buffer, ceiling, static_cast<std::size_t>(0.012 * kSampleRate), placement);
}

}  // namespace synth
