/*
 * Turns a stereo send into reverb output one frame at a time. The inputs are summed to mono and
 * fed to two separate filter banks, one per output side, whose differing delay lengths make the
 * sides differ. A bank runs its combs in parallel and its allpasses in series. The delay lines
 * carry state between frames, so frames must arrive in order, and both whole-buffer functions
 * start from a silent Reverb.
 */
#include "Reverb.hpp"

#include <algorithm>

namespace synth {
namespace {

constexpr std::size_t kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::size_t kAllpassLengths[] = {556, 441, 341, 225};
constexpr std::size_t kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
// A room's tail has faded far below hearing well within this time.
constexpr double kWarmUpSeconds = 12.0;

}  // namespace

// Feedback lands in 0.7 to 0.98 (room size 0.75 gives 0.91); staying below 1 is what makes the
// tail die away.
Reverb::Reverb(Settings settings)
    : feedback_(static_cast<float>(0.7 + 0.28 * std::clamp(settings.roomSize, 0.0, 1.0))),
      damping_(static_cast<float>(0.4 * std::clamp(settings.damping, 0.0, 1.0))) {
  for (int side = 0; side < 2; ++side) {
    const std::size_t spread = side == 0 ? 0 : kStereoSpread;
    for (std::size_t length : kCombLengths) combs_[side].push_back({std::vector<float>(length + spread), 0, 0});
    for (std::size_t length : kAllpassLengths) allpasses_[side].push_back({std::vector<float>(length + spread), 0});
  }
}

float Reverb::comb(Comb& c, float input) {
  const float output = c.line[c.at];
  // One-pole lowpass inside the loop: highs lose more than lows on every pass, so the tail darkens
  // as it fades.
  c.store = output * (1.0f - damping_) + c.store * damping_;
  c.line[c.at] = input + c.store * feedback_;
  if (++c.at == c.line.size()) c.at = 0;
  return output;
}

float Reverb::allpass(Allpass& a, float input) {
  const float delayed = a.line[a.at];
  a.line[a.at] = input + delayed * 0.5f;
  if (++a.at == a.line.size()) a.at = 0;
  return delayed - input;
}

void Reverb::process(float inLeft, float inRight, float& outLeft, float& outRight) {
  const float input = (inLeft + inRight) * kInputGain;
  float out[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    for (Comb& c : combs_[side]) out[side] += comb(c, input);
    for (Allpass& a : allpasses_[side]) out[side] = allpass(a, out[side]);
  }
  outLeft = out[0];
  outRight = out[1];
}

StereoBuffer reverbLoop(const StereoBuffer& send, Reverb::Settings settings) {
  Reverb reverb(settings);
  const std::size_t frames = send.frames();
  StereoBuffer wet(frames);
  if (frames == 0) return wet;
  // Play the loop's end (or, for a short loop, several passes) through first, finishing on its
  // last frame, so the room is already ringing at frame 0.
  const auto warmUp = static_cast<std::size_t>(kWarmUpSeconds * kSampleRate);
  // Chosen so the warm-up ends on the last frame: with 100000 frames, 529200 % 100000 = 29200,
  // first = 70800, and the final step reads frame 99999. The outer % turns an exact multiple into
  // 0.
  const std::size_t first = (frames - warmUp % frames) % frames;
  float l = 0, r = 0;
  for (std::size_t k = 0; k < warmUp; ++k) {
    const std::size_t i = (first + k) % frames;
    reverb.process(send.left[i], send.right[i], l, r);
  }
  for (std::size_t i = 0; i < frames; ++i) reverb.process(send.left[i], send.right[i], wet.left[i], wet.right[i]);
  return wet;
}

StereoBuffer reverbOnce(const StereoBuffer& send, Reverb::Settings settings) {
  Reverb reverb(settings);
  StereoBuffer wet(send.frames());
  for (std::size_t i = 0; i < send.frames(); ++i)
    reverb.process(send.left[i], send.right[i], wet.left[i], wet.right[i]);
  return wet;
}

}  // namespace synth
