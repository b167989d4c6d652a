#include "Voices.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "Biquad.hpp"
#include "Stereo.hpp"

namespace synth {
namespace {

constexpr double kRate = kSampleRate;

std::size_t framesFor(double seconds) { return static_cast<std::size_t>(std::ceil(seconds * kRate)); }

double halfCosineRise(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); }

}  // namespace

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void addModes(std::vector<float>& out, double hz, std::span<const Mode> modes, double gain) {
  for (const Mode& mode : modes) {
    const double f = hz * mode.ratio;
    if (f >= 0.45 * kRate) continue;  // would alias
    // A rotating phasor that shrinks a little every frame is a decaying sine without a sin() call.
    const double shrink = std::exp(-1.0 / (mode.decaySeconds * kRate));
    const std::complex<double> step = std::polar(shrink, 2.0 * std::numbers::pi * f / kRate);
    std::complex<double> z(1.0, 0.0);
    const double amplitude = gain * mode.amplitude;
    for (float& sample : out) {
      sample += static_cast<float>(amplitude * z.imag());
      z *= step;
    }
  }
}

void shapeEdges(std::vector<float>& voice, std::size_t attackFrames, std::size_t fadeFrames) {
  const std::size_t n = voice.size();
  attackFrames = std::min(attackFrames, n);
  fadeFrames = std::min(fadeFrames, n);
  for (std::size_t i = 0; i < attackFrames; ++i)
    voice[i] *= static_cast<float>(halfCosineRise(static_cast<double>(i) / attackFrames));
  for (std::size_t i = 0; i < fadeFrames; ++i)
    voice[n - 1 - i] *= static_cast<float>(halfCosineRise(static_cast<double>(i) / fadeFrames));
}

std::vector<float> marimba(double hz, double velocity) {
  // Lower bars ring longer; the tuned overtones near 4x and 10x die away quickly, which gives the
  // wooden knock at the start and a nearly pure tone after it.
  const double ring = std::clamp(0.7 * std::sqrt(262.0 / hz), 0.18, 1.1);
  const Mode modes[] = {
      {1.0, 1.0, ring},
      {3.93, 0.18 + 0.17 * velocity, ring * 0.16},
      {9.9, 0.04 + 0.05 * velocity, ring * 0.045},
  };
  std::vector<float> out(framesFor(ring * 6.0));
  addModes(out, hz, modes, velocity);
  shapeEdges(out, framesFor(0.0018), framesFor(0.03));
  return out;
}

std::vector<float> celesta(double hz, double velocity) {
  const double ring = std::clamp(0.9 * std::pow(523.0 / hz, 0.4), 0.3, 1.4);
  const Mode modes[] = {
      {1.0, 1.0, ring},
      {2.0, 0.10 + 0.06 * velocity, ring * 0.35},
      {3.0, 0.035, ring * 0.18},
      {4.24, 0.03 * velocity, 0.035},
  };
  std::vector<float> out(framesFor(ring * 5.5));
  addModes(out, hz, modes, velocity);
  shapeEdges(out, framesFor(0.0012), framesFor(0.03));
  return out;
}

std::vector<float> pad(double hz, double seconds, double detuneCents, Random& random) {
  constexpr double kAttack = 0.45;
  constexpr double kRelease = 1.0;
  const std::size_t held = framesFor(seconds);
  const std::size_t total = held + framesFor(kRelease);
  std::vector<float> out(total, 0.0f);
  const double base = hz * std::pow(2.0, detuneCents / 1200.0);
  for (int n = 1; n <= 8; ++n) {
    const double f = base * n;
    if (f >= 0.3 * kRate) break;
    // Soft, quickly falling harmonics: a warm tone with no edge.
    const double amplitude = std::pow(n, -1.4) * std::exp(-0.3 * (n - 1));
    const std::complex<double> step = std::polar(1.0, 2.0 * std::numbers::pi * f / kRate);
    std::complex<double> z = std::polar(1.0, 2.0 * std::numbers::pi * random.uniform());
    for (std::size_t i = 0; i < total; ++i) {
      out[i] += static_cast<float>(amplitude * z.imag());
      z *= step;
      if ((i & 4095) == 0) z /= std::abs(z);
    }
  }
  const std::size_t attack = framesFor(kAttack);
  for (std::size_t i = 0; i < total; ++i) {
    double envelope = halfCosineRise(static_cast<double>(i) / attack);
    if (i >= held) envelope *= 1.0 - halfCosineRise(static_cast<double>(i - held) / (total - held));
    out[i] *= static_cast<float>(envelope);
  }
  return out;
}

std::vector<float> bass(double hz, double seconds, double velocity) {
  constexpr double kRelease = 0.16;
  const std::size_t held = framesFor(seconds);
  const std::size_t total = held + framesFor(kRelease);
  std::vector<float> out(total, 0.0f);
  // The upper harmonics fade fast, so the note has a soft pluck and then a round sine body.
  const Mode modes[] = {{1.0, 1.0, 2.5}, {2.0, 0.32, 0.22}, {3.0, 0.10, 0.10}};
  addModes(out, hz, modes, velocity);
  for (std::size_t i = 0; i < total; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double envelope = 0.65 + 0.35 * std::exp(-t / 0.3);
    if (i >= held) envelope *= 1.0 - halfCosineRise(static_cast<double>(i - held) / (total - held));
    out[i] *= static_cast<float>(envelope);
  }
  shapeEdges(out, framesFor(0.006), 0);
  return out;
}

std::vector<float> pluck(double hz, double velocity, Random& random) {
  // Karplus-Strong: a burst of soft noise circulating in a delay line one period long, losing a
  // little of its top end on every pass.
  const double period = kRate / hz;
  std::vector<float> out(framesFor(1.6), 0.0f);
  const std::size_t burst = static_cast<std::size_t>(period);
  const double smoothing = 0.55 - 0.25 * velocity;
  double previous = 0.0;
  std::vector<double> excitation(burst);
  for (double& e : excitation) {
    previous = smoothing * previous + (1.0 - smoothing) * random.bipolar();
    e = previous;
  }
  const double readDelay = period - 0.5;  // the two-tap average adds the other half sample
  constexpr double kLoss = 0.996;
  auto delayed = [&](double at) -> double {
    if (at < 0.0) return 0.0;
    const auto i = static_cast<std::size_t>(at);
    const double frac = at - static_cast<double>(i);
    const double a = out[i];
    const double b = i + 1 < out.size() ? out[i + 1] : 0.0;
    return a + frac * (b - a);
  };
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double at = static_cast<double>(n) - readDelay;
    double y = n < burst ? excitation[n] : 0.0;
    if (at >= 1.0) y += kLoss * 0.5 * (delayed(at) + delayed(at - 1.0));
    out[n] = static_cast<float>(y);
  }
  for (float& s : out) s *= static_cast<float>(velocity);
  shapeEdges(out, framesFor(0.002), framesFor(0.25));
  return out;
}

std::vector<float> shaker(double velocity, Random& random) {
  std::vector<float> out(framesFor(0.11));
  Biquad high = Biquad::highpass(3800.0, 0.7);
  Biquad low = Biquad::lowpass(9500.0, 0.6);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Beads take a few milliseconds to swell before they scatter, hence the slow onset.
    const double envelope = halfCosineRise(t / 0.007) * std::exp(-std::max(0.0, t - 0.007) / 0.022);
    out[i] = low.process(high.process(static_cast<float>(random.bipolar() * envelope * velocity)));
  }
  shapeEdges(out, 0, framesFor(0.01));
  return out;
}

}  // namespace synth
