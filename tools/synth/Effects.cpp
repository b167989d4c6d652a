#include "Effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Mastering.hpp"
#include "Random.hpp"
#include "Reverb.hpp"
#include "Voices.hpp"

namespace synth {
namespace {

constexpr double kRate = kSampleRate;
// A few milliseconds of silence before the onset keep the codec's pre-echo of a sharp attack
// out of the very first frames, which would otherwise click as the effect starts.
constexpr long kLeadIn = 176;

// Adds a little room, sets the peak and fades the very end, so each effect ends in silence.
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

}  // namespace

StereoBuffer renderPop() {
  std::vector<float> voice(kPopFrames, 0.0f);
  double phase = 0.0;
  for (std::size_t i = 0; i < voice.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A quick upward glide, as a bubble makes when it closes.
    const double hz = 260.0 * std::pow(640.0 / 260.0, std::min(t / 0.05, 1.0));
    phase += 2.0 * std::numbers::pi * hz / kRate;
    voice[i] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.04) +
                                  0.35 * std::sin(2.0 * std::numbers::pi * 150.0 * t) * std::exp(-t / 0.025));
  }
  shapeEdges(voice, static_cast<std::size_t>(0.0015 * kRate), 0);
  StereoBuffer out(kPopFrames);
  mixIn(out, voice, kLeadIn, 1.0f, 0.0f, Placement::clip);
  return finish(out, 0.15f, -6.0, 0.03);
}

StereoBuffer renderClick() {
  std::vector<float> voice(kClickFrames, 0.0f);
  const Mode modes[] = {{1.0, 0.5, 0.009}, {3.0, 0.6, 0.0035}};
  addModes(voice, 700.0, modes, 1.0);
  shapeEdges(voice, static_cast<std::size_t>(0.0004 * kRate), 0);
  StereoBuffer out(kClickFrames);
  mixIn(out, voice, kLeadIn, 1.0f, 0.0f, Placement::clip);
  return finish(out, 0.0f, -9.0, 0.015);
}

StereoBuffer renderDing() {
  std::vector<float> voice(kDingFrames, 0.0f);
  // A small free bar's overtones, with a second fundamental a few cents off that beats slowly
  // against the first, as a real bell's does.
  const Mode modes[] = {
      {1.0, 1.0, 0.65}, {1.0035, 0.35, 0.7}, {2.76, 0.28, 0.22}, {5.40, 0.10, 0.09}, {8.93, 0.04, 0.04},
  };
  addModes(voice, midiToHz(84), modes, 1.0);
  shapeEdges(voice, static_cast<std::size_t>(0.0008 * kRate), 0);
  StereoBuffer out(kDingFrames);
  mixIn(out, voice, kLeadIn, 1.0f, 0.0f, Placement::clip);
  return finish(out, 0.3f, -4.0, 0.25);
}

StereoBuffer renderSparkle() {
  StereoBuffer out(kSparkleFrames);
  const int run[] = {81, 84, 89, 93, 96};  // A5 C6 F6 A6 C7
  for (int i = 0; i < 5; ++i) {
    const auto at = kLeadIn + static_cast<long>(i * 0.055 * kRate);
    mixIn(out, celesta(midiToHz(run[i]), 0.6 + 0.06 * i), at, 1.0f, -0.5f + 0.25f * static_cast<float>(i), Placement::clip);
  }
  Random random(0x5ba4c1e);
  for (int i = 0; i < 12; ++i) {
    std::vector<float> glint(static_cast<std::size_t>(0.2 * kRate), 0.0f);
    const Mode mode[] = {{1.0, 1.0, 0.03}};
    addModes(glint, 2600.0 + 2400.0 * random.uniform(), mode, 1.0);
    shapeEdges(glint, static_cast<std::size_t>(0.001 * kRate), static_cast<std::size_t>(0.02 * kRate));
    const auto at = kLeadIn + static_cast<long>((0.18 + 0.04 * i + 0.02 * random.uniform()) * kRate);
    mixIn(out, glint, at, static_cast<float>(0.12 * (1.0 - i / 14.0)), static_cast<float>(random.bipolar() * 0.8),
          Placement::clip);
  }
  return finish(out, 0.4f, -5.0, 0.2);
}

}  // namespace synth
