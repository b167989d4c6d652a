/*
 * Builds eight short one-shot kitchen sounds from struck modes, sliding sines, filtered noise and
 * marimba notes. Each render function starts from a silent buffer of fixed length, mixes mono
 * layers into it at chosen times, gains and pans, and passes the sum to finish as its last step.
 * Nothing is kept between calls, and random variation starts from constant seeds. The layers use
 * Placement::clip because these sounds do not loop.
 */
#include "KitchenEffects.hpp"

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
constexpr double kPi = std::numbers::pi;

// Rounds down, unlike the helper of the same name in Voices.cpp: 0.0008 s is 35.28 frames and
// gives 35.
std::size_t framesFor(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// A low sine that drops from `fromHz` to `toHz` as it dies away: the body of a soft thud.
std::vector<float> thud(double fromHz, double toHz, double decaySeconds) {
  // After seven decay times the level is exp(-7), about 0.0009, so little is lost by stopping
  // there.
  std::vector<float> out(framesFor(decaySeconds * 7), 0.0f);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The phase is summed frame by frame because the pitch moves. The slide has its own 0.03 s
    // time constant: from 130 to 80 Hz it has reached about 98 Hz after 0.03 s.
    phase += 2.0 * kPi * (toHz + (fromHz - toHz) * std::exp(-t / 0.03)) / kRate;
    out[i] = static_cast<float>(std::sin(phase) * std::exp(-t / decaySeconds));
  }
  shapeEdges(out, framesFor(0.002), framesFor(0.01));
  return out;
}

// A struck object's modes at `hz`, `seconds` long.
std::vector<float> struck(double hz, std::span<const Mode> modes, double seconds) {
  std::vector<float> out(framesFor(seconds), 0.0f);
  addModes(out, hz, modes, 1.0);
  // The rise is shorter than the thud's 2 ms, which keeps the strike crisp.
  shapeEdges(out, framesFor(0.0008), framesFor(0.01));
  return out;
}

// A smooth hump over 0..1: 0.5 at x = 0.25, 1 at the middle. The range check matters, since the
// squared sine would otherwise repeat outside it.
double bump(double x) { return x <= 0.0 || x >= 1.0 ? 0.0 : std::pow(std::sin(kPi * x), 2.0); }

}  // namespace

StereoBuffer renderPan() {
  StereoBuffer out(kPanFrames);
  const Mode metal[] = {{1.0, 1.0, 0.07}, {2.76, 0.45, 0.035}, {5.4, 0.2, 0.014}, {8.93, 0.08, 0.006}};
  mixIn(out, struck(196.0, metal, 0.35), at(0.0), 0.55f, 0.0f, Placement::clip);
  mixIn(out, thud(130.0, 80.0, 0.05), at(0.0), 0.9f, 0.0f, Placement::clip);
  // At G4 this voice lasts about 3.4 s, far beyond the 0.5 s buffer; wrapping would fold its tail
  // back over the clunk.
  mixIn(out, marimba(midiToHz(67), 0.8), at(0.03), 0.45f, 0.15f, Placement::clip);  // G4
  return finish(out, 0.15f, -3.0, 0.08);
}

StereoBuffer renderScrape() {
  StereoBuffer out(kScrapeFrames);
  for (int stroke = 0; stroke < 2; ++stroke) {
    // The spoon's edge catches and slips along the bowl, a few dozen times a second.
    auto envelope = [](double t) { return bump(t / 0.2) * (0.65 + 0.35 * std::sin(2.0 * kPi * 46.0 * t)); };
    // Adding the stroke number to the seed gives the two scrapes different noise.
    const std::vector<float> scrape = bandNoise(0.2, 1100.0, 3600.0, 0x5c4a9e + stroke, envelope);
    mixIn(out, scrape, at(0.02 + 0.25 * stroke), stroke ? 0.75f : 1.0f, stroke ? 0.25f : -0.25f, Placement::clip);
  }
  return finish(out, 0.12f, -3.0, 0.05);
}

StereoBuffer renderCreak() {
  StereoBuffer out(kCreakFrames);
  // Stick and slip: each slip of the hinge is a tiny wooden tick; their rate is the creak's pitch,
  // which rises as the door gathers speed and sinks as it comes to rest.
  const Mode wood[] = {{1.0, 1.0, 0.006}, {2.1, 0.5, 0.004}, {3.7, 0.25, 0.0025}};
  const std::vector<float> tick = struck(900.0, wood, 0.025);
  Random random(0xc4ea6);
  constexpr double kLength = 0.5;
  // The step is set at the bottom of the loop, from the current tick rate.
  for (double t = 0.0; t < kLength;) {
    const double x = t / kLength;
    // The loop keeps x below 1, so the sine is never negative; a negative base with the power 0.8
    // would give NaN.
    const double gain = std::pow(std::sin(kPi * x), 0.8) * (0.75 + 0.25 * random.uniform());
    mixIn(out, tick, at(t), static_cast<float>(0.3 * gain), static_cast<float>(0.4 * x - 0.2), Placement::clip);
    // The rate climbs from 150 to 260 ticks a second near t = 0.19 s, then returns to 150. The
    // clamp holds it there once x passes about 0.77.
    t += 1.0 / (150.0 + 110.0 * std::sin(kPi * std::min(1.0, 1.3 * x)));
  }
  return finish(out, 0.2f, -5.0, 0.06);
}

StereoBuffer renderDoor() {
  StereoBuffer out(kDoorFrames);
  mixIn(out, thud(150.0, 70.0, 0.06), at(0.0), 1.0f, 0.0f, Placement::clip);
  const Mode latch[] = {{1.0, 1.0, 0.012}, {2.4, 0.6, 0.006}};
  mixIn(out, struck(1750.0, latch, 0.06), at(0.035), 0.3f, 0.2f, Placement::clip);
  mixIn(out, marimba(midiToHz(60), 0.7), at(0.04), 0.35f, -0.1f, Placement::clip);  // C4
  return finish(out, 0.18f, -3.0, 0.08);
}

StereoBuffer renderSqueeze() {
  StereoBuffer out(kSqueezeFrames);
  auto hissShape = [](double t) { return bump(t / 0.5) * 0.5; };
  mixIn(out, bandNoise(0.5, 400.0, 1600.0, 0x5e1f, hissShape), at(0.0), 0.5f, -0.1f, Placement::clip);
  // A round "squish" that wobbles down as the cream comes out.
  std::vector<float> squish(framesFor(0.5), 0.0f);
  double phase = 0.0;
  for (std::size_t i = 0; i < squish.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Falls from 560 to 320 Hz with a 13 Hz wobble: at t = 0.25 s it is 440 + 30 = 470 Hz.
    const double hz = 560.0 - 240.0 * (t / 0.5) + 30.0 * std::sin(2.0 * kPi * 13.0 * t);
    phase += 2.0 * kPi * hz / kRate;
    // The hump is zero at both ends, so no separate edge shaping is needed.
    squish[i] = static_cast<float>(std::sin(phase) * bump(t / 0.5));
  }
  mixIn(out, squish, at(0.05), 0.6f, 0.1f, Placement::clip);
  return finish(out, 0.15f, -3.0, 0.08);
}

StereoBuffer renderClink() {
  StereoBuffer out(kClinkFrames);
  const Mode porcelain[] = {{1.0, 1.0, 0.13}, {2.32, 0.5, 0.07}, {4.25, 0.25, 0.04}, {6.63, 0.1, 0.02}};
  mixIn(out, struck(2093.0, porcelain, 0.7), at(0.0), 0.5f, -0.2f, Placement::clip);  // C7
  mixIn(out, struck(2349.0, porcelain, 0.6), at(0.09), 0.3f, 0.2f, Placement::clip);  // D7
  mixIn(out, thud(220.0, 160.0, 0.03), at(0.0), 0.4f, 0.0f, Placement::clip);
  return finish(out, 0.25f, -4.0, 0.12);
}

StereoBuffer renderRustle() {
  StereoBuffer out(kRustleFrames);
  Random random(0x1ea5e5);
  for (int i = 0; i < 9; ++i) {
    const double length = 0.03 + 0.04 * random.uniform();
    // The decay scales with the burst: a 50 ms one fades with a 15 ms time constant after a 2 ms
    // rise.
    auto crackle = [length](double t) { return std::exp(-t / (0.3 * length)) * std::min(1.0, t / 0.002); };
    // Only the first burst reaches down to 700 Hz, giving the landing some body.
    const double low = i == 0 ? 700.0 : 2500.0;
    mixIn(out, bandNoise(length, low, 8000.0, 0x1ea5 + i, crackle), at(0.035 * i + 0.015 * random.uniform()),
          static_cast<float>(1.0 - 0.07 * i), static_cast<float>(random.bipolar() * 0.6), Placement::clip);
  }
  return finish(out, 0.12f, -3.0, 0.06);
}

StereoBuffer renderRoll() {
  StereoBuffer out(kRollFrames);
  // The gaps shrink from 150 to 110 ms, as between bounces that lose height.
  const double times[] = {0.0, 0.15, 0.26};
  const int notes[] = {76, 79, 84};  // E5 G5 C6
  for (int i = 0; i < 3; ++i) {
    const auto gain = static_cast<float>(1.0 - 0.25 * i);
    mixIn(out, thud(300.0, 210.0, 0.035), at(times[i]), 0.8f * gain, 0.0f, Placement::clip);
    mixIn(out, marimba(midiToHz(notes[i]), 0.7), at(times[i] + 0.01), 0.4f * gain, -0.3f + 0.3f * static_cast<float>(i),
          Placement::clip);
  }
  return finish(out, 0.15f, -3.0, 0.08);
}

}  // namespace synth
