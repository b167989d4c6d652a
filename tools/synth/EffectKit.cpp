/*
 * Shared steps for building short effects: placing onsets, making noise and notes, and finishing
 * the mix. Renderers mix voices into a stereo buffer at frames given by at(), then pass it through
 * finish() last.
 */
#include "EffectKit.hpp"

#include <cstddef>

#include "Biquad.hpp"
#include "Mastering.hpp"
#include "Random.hpp"
#include "Reverb.hpp"
#include "Voices.hpp"

namespace synth {
namespace {
constexpr double kRate = kSampleRate;
}  // namespace

long at(double seconds) { return kLeadIn + static_cast<long>(seconds * kRate); }

// The room is added before the peak is measured, so its tail counts towards the level. It is fed
// from a copy, which keeps the dry sound at full strength. Silence skips the scaling, which would
// divide by zero.
StereoBuffer finish(StereoBuffer dry, float reverbSend, double peakDb, double fadeSeconds) {
  if (reverbSend > 0.0f) {
    StereoBuffer send = dry;
    scale(send, reverbSend);
    addInto(dry, reverbOnce(send, {0.55, 0.55}), 1.0f);
  }
  const double peak = peakOf(dry);
  if (peak > 0.0) scale(dry, fromDb(peakDb) / peak);
  const auto fade = static_cast<std::size_t>(fadeSeconds * kRate);
  shapeEdges(dry.left, 0, fade);
  shapeEdges(dry.right, 0, fade);
  return dry;
}

// Each glint is quieter than the one before: with a count of 10 the last has a quarter of `gain`,
// 1 - 9/12.
void addGlints(StereoBuffer& out, double from, int count, float gain, unsigned seed) {
  Random random(seed);
  for (int i = 0; i < count; ++i) {
    std::vector<float> glint(static_cast<std::size_t>(0.2 * kRate), 0.0f);
    const Mode mode[] = {{1.0, 1.0, 0.03}};
    addModes(glint, 2600.0 + 2400.0 * random.uniform(), mode, 1.0);
    shapeEdges(glint, static_cast<std::size_t>(0.001 * kRate), static_cast<std::size_t>(0.02 * kRate));
    mixIn(out, glint, at(from + 0.05 * i + 0.02 * random.uniform()),
          static_cast<float>(gain * (1.0 - i / (count + 2.0))), static_cast<float>(random.bipolar() * 0.8),
          Placement::clip);
  }
}

void addTwoNotes(StereoBuffer& out, int first, int second, double start, double gap, float pan) {
  mixIn(out, marimba(midiToHz(first), 0.8), at(start), 0.6f, -pan, Placement::clip);
  mixIn(out, marimba(midiToHz(second), 0.9), at(start + gap), 0.6f, pan, Placement::clip);
}

// The envelope shapes the noise before the filters, so they also smooth its abrupt steps.
std::vector<float> bandNoise(double seconds, double lowHz, double highHz, unsigned seed,
                             const std::function<double(double)>& envelope) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate), 0.0f);
  Random random(seed);
  Biquad high = Biquad::highpass(lowHz, 0.7), low = Biquad::lowpass(highHz, 0.7);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = low.process(high.process(static_cast<float>(random.bipolar() * envelope(t))));
  }
  return out;
}

}  // namespace synth
