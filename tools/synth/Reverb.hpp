#pragma once

#include <vector>

#include "Stereo.hpp"

namespace synth {

// A small room: eight damped feedback combs into four allpasses per side, the right side's
// delays a little longer than the left's for width.
class Reverb {
 public:
  struct Settings {
    double roomSize = 0.75;  // 0..1, longer tail when larger
    double damping = 0.45;   // 0..1, darker tail when larger
  };

  explicit Reverb(Settings settings);

  void process(float inLeft, float inRight, float& outLeft, float& outRight);

 private:
  struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> line;
    std::size_t at = 0;
  };

  float comb(Comb& c, float input);
  static float allpass(Allpass& a, float input);

  float feedback_;
  float damping_;
  std::vector<Comb> combs_[2];
  std::vector<Allpass> allpasses_[2];
};

// The reverb's output for `send` played over and over: the tail of the end is already heard
// at the start, as it is from the second pass of a loop on.
StereoBuffer reverbLoop(const StereoBuffer& send, Reverb::Settings settings);

// The reverb's output for `send` played once from silence, cut at the buffer's end.
StereoBuffer reverbOnce(const StereoBuffer& send, Reverb::Settings settings);

}  // namespace synth
