#include "Effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "EffectKit.hpp"
#include "Random.hpp"
#include "Voices.hpp"

namespace synth {
namespace {
constexpr double kRate = kSampleRate;

// A round hummed note: a sine with a little of its octave, swelling in and sinking a few cents
// as it dies away, with nothing struck about it.
std::vector<float> hum(double hz, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate), 0.0f);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2.0 * std::numbers::pi * hz * std::pow(2.0, -0.25 * t / seconds / 12.0) / kRate;
    const double swell = std::min(1.0, t / 0.025) * std::exp(-t / (0.3 * seconds));
    out[i] = static_cast<float>(swell * (std::sin(phase) + 0.18 * std::sin(2.0 * phase)));
  }
  shapeEdges(out, 0, static_cast<std::size_t>(0.03 * kRate));
  return out;
}
}  // namespace

StereoBuffer renderLand() {
  StereoBuffer out(kLandFrames);
  std::vector<float> bounce(static_cast<std::size_t>(0.2 * kRate), 0.0f);
  double phase = 0.0;
  for (std::size_t i = 0; i < bounce.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A soft body falling onto cloth: a low thud that dips and springs back.
    const double hz = 190.0 - 70.0 * std::sin(std::numbers::pi * std::min(t / 0.08, 1.0));
    phase += 2.0 * std::numbers::pi * hz / kRate;
    bounce[i] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.05));
  }
  shapeEdges(bounce, static_cast<std::size_t>(0.002 * kRate), 0);
  mixIn(out, bounce, at(0.0), 0.8f, 0.0f, Placement::clip);
  addTwoNotes(out, 79, 84, 0.03, 0.07, 0.2f);  // G5 C6
  return finish(out, 0.15f, -3.0, 0.06);
}

StereoBuffer renderTick() {
  StereoBuffer out(kTickFrames);
  mixIn(out, celesta(midiToHz(88), 0.7), at(0.0), 1.0f, -0.3f, Placement::clip);   // E6
  mixIn(out, celesta(midiToHz(93), 0.9), at(0.08), 1.0f, 0.3f, Placement::clip);   // A6
  return finish(out, 0.3f, -4.0, 0.12);
}

StereoBuffer renderPlace() {
  StereoBuffer out(kPlaceFrames);
  std::vector<float> knock(static_cast<std::size_t>(0.15 * kRate), 0.0f);
  const Mode wood[] = {{1.0, 1.0, 0.03}, {2.3, 0.5, 0.012}, {4.1, 0.25, 0.006}};
  addModes(knock, 330.0, wood, 1.0);
  shapeEdges(knock, static_cast<std::size_t>(0.0008 * kRate), 0);
  mixIn(out, knock, at(0.0), 0.9f, 0.0f, Placement::clip);
  addTwoNotes(out, 72, 76, 0.02, 0.09, 0.15f);  // C5 E5
  return finish(out, 0.2f, -3.0, 0.12);
}

StereoBuffer renderJingle() {
  StereoBuffer out(kJingleFrames);
  const int run[] = {77, 81, 84, 89};  // F5 A5 C6 F6
  for (int i = 0; i < 4; ++i)
    mixIn(out, marimba(midiToHz(run[i]), 0.85), at(0.11 * i), 0.7f, -0.4f + 0.27f * static_cast<float>(i),
          Placement::clip);
  for (int note : {77, 81, 84, 89})
    mixIn(out, celesta(midiToHz(note + 12), 0.8), at(0.5), 0.35f, 0.0f, Placement::clip);
  addGlints(out, 0.55, 10, 0.12f, 0x71a61e);
  return finish(out, 0.35f, -3.0, 0.3);
}

StereoBuffer renderFanfare() {
  StereoBuffer out(kFanfareFrames);
  // Three quick notes and a long one, doubled an octave up, then a chord under the last.
  const double times[] = {0.0, 0.16, 0.32, 0.52};
  const int notes[] = {72, 72, 72, 77};  // C5 C5 C5 F5
  for (int i = 0; i < 4; ++i) {
    const double velocity = i == 3 ? 1.0 : 0.75;
    mixIn(out, marimba(midiToHz(notes[i]), velocity), at(times[i]), 0.6f, -0.15f, Placement::clip);
    mixIn(out, celesta(midiToHz(notes[i] + 12), velocity), at(times[i]), 0.35f, 0.2f, Placement::clip);
  }
  for (int note : {65, 69, 72})  // F4 A4 C5
    mixIn(out, marimba(midiToHz(note), 0.7), at(0.52), 0.45f, 0.0f, Placement::clip);
  const int run[] = {81, 84, 89, 93};  // A5 C6 F6 A6
  for (int i = 0; i < 4; ++i)
    mixIn(out, celesta(midiToHz(run[i]), 0.7), at(0.9 + 0.07 * i), 0.35f, -0.5f + 0.33f * static_cast<float>(i),
          Placement::clip);
  addGlints(out, 1.2, 14, 0.12f, 0xfa4fa5e);
  return finish(out, 0.4f, -3.0, 0.4);
}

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
  return finish(out, 0.15f, -3.0, 0.03);
}

StereoBuffer renderClick() {
  std::vector<float> voice(kClickFrames, 0.0f);
  const Mode modes[] = {{1.0, 0.5, 0.009}, {3.0, 0.6, 0.0035}};
  addModes(voice, 700.0, modes, 1.0);
  shapeEdges(voice, static_cast<std::size_t>(0.0004 * kRate), 0);
  StereoBuffer out(kClickFrames);
  mixIn(out, voice, kLeadIn, 1.0f, 0.0f, Placement::clip);
  // A short wooden note under the tap gives the press a body that is heard over the music.
  mixIn(out, marimba(midiToHz(86), 0.9), kLeadIn, 0.9f, 0.0f, Placement::clip);
  return finish(out, 0.0f, -3.0, 0.05);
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
  return finish(out, 0.3f, -3.0, 0.25);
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
  return finish(out, 0.4f, -3.0, 0.2);
}

StereoBuffer renderNotHere() {
  StereoBuffer out(kNotHereFrames);
  mixIn(out, hum(midiToHz(67), 0.2), at(0.0), 0.8f, -0.15f, Placement::clip);   // G4
  mixIn(out, hum(midiToHz(64), 0.28), at(0.15), 0.8f, 0.15f, Placement::clip);  // E4
  // A hint of wood under each, so that it still reads on a phone's small speaker.
  mixIn(out, marimba(midiToHz(79), 0.3), at(0.0), 0.12f, -0.15f, Placement::clip);  // G5
  mixIn(out, marimba(midiToHz(76), 0.3), at(0.15), 0.12f, 0.15f, Placement::clip);  // E5
  return finish(out, 0.12f, -8.0, 0.06);
}

}  // namespace synth
