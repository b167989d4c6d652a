/*
 * Filters a stream of samples one at a time: a factory call fixes the coefficients, and process()
 * then carries the last two inputs and outputs between calls, so each channel needs its own
 * instance, fed in order.
 */
#pragma once

#include <cmath>
#include <numbers>

namespace synth {

// Second-order filter in direct form I with the usual cookbook designs.
class Biquad {
 public:
  static Biquad lowpass(double hz, double q) { return design(hz, q, Kind::lowpass); }
  static Biquad highpass(double hz, double q) { return design(hz, q, Kind::highpass); }
  static Biquad bandpass(double hz, double q) { return design(hz, q, Kind::bandpass); }

  float process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value moves first, or x1_ would be overwritten before it is saved.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  enum class Kind { lowpass, highpass, bandpass };

  static Biquad design(double hz, double q, Kind kind);

  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline Biquad Biquad::design(double hz, double q, Kind kind) {
  constexpr double kRate = 44100.0;
  const double w = 2.0 * std::numbers::pi * hz / kRate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double c = std::cos(w);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (kind) {
    case Kind::lowpass:
      b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
      break;
    case Kind::highpass:
      b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
      break;
    case Kind::bandpass:
      b0 = alpha, b1 = 0, b2 = -alpha;
      break;
  }
  // Dividing by a0 lets process() leave that term out. For the low-pass, the gain at 0 Hz is then
  // 2(1 - c) / 2(1 - c) = 1.
  const double a0 = 1 + alpha;
  Biquad f;
  f.b0_ = b0 / a0;
  f.b1_ = b1 / a0;
  f.b2_ = b2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

}  // namespace synth
