// Placement of voices in a loop, the looping reverb and the limiter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Mastering.hpp"
#include "Random.hpp"
#include "Reverb.hpp"
#include "Stereo.hpp"

namespace {

using synth::Placement;
using synth::StereoBuffer;

// Wrapping takes each frame modulo the buffer length, also for starts more than a whole length
// away: -30 lands on 6, as -30 + 36. Clipping drops whatever falls outside, so a start of 40
// leaves silence.
TEST(Mixing, VoicesPastTheEndsWrapOrAreCut) {
  struct Case {
    long start;
    Placement placement;
    std::vector<int> expected;  // frames of a 12-frame buffer that hear the 5-frame voice
  };
  const Case cases[] = {
      {2, Placement::wrap, {2, 3, 4, 5, 6}},      {2, Placement::clip, {2, 3, 4, 5, 6}},
      {9, Placement::wrap, {0, 1, 9, 10, 11}},    {9, Placement::clip, {9, 10, 11}},
      {-2, Placement::wrap, {0, 1, 2, 10, 11}},   {-2, Placement::clip, {0, 1, 2}},
      {-30, Placement::wrap, {6, 7, 8, 9, 10}},   {40, Placement::clip, {}},
  };
  const std::vector<float> voice(5, 1.0f);
  for (const Case& c : cases) {
    StereoBuffer buffer(12);
    // Gain 1 and pan 0 put the voice in both channels, so looking at the left one is enough.
    synth::mixIn(buffer, voice, c.start, 1.0f, 0.0f, c.placement);
    // Collected in rising order, which is why a wrapped voice starting at 9 is expected as 0, 1,
    // 9, 10, 11.
    std::vector<int> heard;
    for (int i = 0; i < 12; ++i)
      if (buffer.left[static_cast<std::size_t>(i)] != 0.0f) heard.push_back(i);
    EXPECT_EQ(heard, c.expected) << "start " << c.start;
  }
}

// With gain 0.5 the squares of both channels must add up to 0.5 * 0.5 = 0.25 at every pan tried.
// Negative pan favours the left; at 0 neither side may be louder.
TEST(Mixing, PanKeepsPowerConstant) {
  for (float pan : {-1.0f, -0.4f, 0.0f, 0.7f, 1.0f}) {
    StereoBuffer buffer(1);
    synth::mixIn(buffer, {1.0f}, 0, 0.5f, pan, Placement::clip);
    EXPECT_NEAR(buffer.left[0] * buffer.left[0] + buffer.right[0] * buffer.right[0], 0.25, 1e-6) << pan;
    EXPECT_EQ(buffer.left[0] > buffer.right[0], pan < 0) << pan;
  }
}

// A loop's reverb must sound as it does once the loop has been going for a while: equal to the
// last pass of the same input played many times over from silence.
TEST(Reverb, LoopOutputIsTheSteadyStateOfRepeatedPlaying) {
  constexpr std::size_t kFrames = 10007;
  synth::Random random(7);
  StereoBuffer loop(kFrames);
  // Three 60-frame bursts of noise. The last ends at frame 9959, only 47 before the loop's last
  // frame, so its reverb has to carry over the seam into the start.
  for (std::size_t i : {0ul, 3000ul, 9900ul}) {
    for (std::size_t k = 0; k < 60; ++k) {
      loop.left[i + k < kFrames ? i + k : i + k - kFrames] = static_cast<float>(random.bipolar());
      loop.right[i + k < kFrames ? i + k : i + k - kFrames] = static_cast<float>(random.bipolar());
    }
  }
  constexpr std::size_t kPasses = 80;  // 18 s, far longer than the tail
  StereoBuffer repeated(kFrames * kPasses);
  for (std::size_t i = 0; i < repeated.frames(); ++i) {
    repeated.left[i] = loop.left[i % kFrames];
    repeated.right[i] = loop.right[i % kFrames];
  }
  const synth::Reverb::Settings settings{0.72, 0.5};
  const StereoBuffer looped = synth::reverbLoop(loop, settings);
  const StereoBuffer once = synth::reverbOnce(repeated, settings);
  // The error is measured against the loudest output sample; requiring it above zero also stops a
  // silent result from passing.
  const double scale = synth::peakOf(looped);
  ASSERT_GT(scale, 0.0);
  double worst = 0;
  for (std::size_t i = 0; i < kFrames; ++i) {
    // Frame i of the last pass, which starts at 79 * 10007 = 790553, when the earlier passes have
    // built up the tail.
    const std::size_t j = (kPasses - 1) * kFrames + i;
    worst = std::max({worst, static_cast<double>(std::fabs(looped.left[i] - once.left[j])),
                      static_cast<double>(std::fabs(looped.right[i] - once.right[j]))});
  }
  EXPECT_LT(worst / scale, 1e-4);
}

// A quiet tone with one loud spot somewhere in it.
StereoBuffer toneWithSpike(std::size_t frames, std::size_t spikeAt) {
  StereoBuffer buffer(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float tone = static_cast<float>(0.4 * std::sin(0.05 * static_cast<double>(i)));
    buffer.left[i] = tone;
    buffer.right[i] = -tone;
  }
  // Only the left channel gets the spike. The right keeps the plain tone, so output over input
  // there shows the limiter's gain. The spike wraps past the end: starting 20 frames before it,
  // half lies at the buffer's start.
  for (std::size_t k = 0; k < 40; ++k) buffer.left[(spikeAt + k) % frames] = (k % 2 ? -1.6f : 1.6f);
  return buffer;
}

// The spike of 1.6 needs a gain of about 0.7 / 1.6 = 0.44. The test runs it at the start, the
// middle and across the end, in both placements.
TEST(Limiter, HoldsPeaksUnderTheCeilingWithASmoothGainAndLeavesTheRest) {
  constexpr std::size_t kFrames = 20000, kWindow = 500;
  constexpr double kCeiling = 0.7;
  for (Placement placement : {Placement::clip, Placement::wrap}) {
    for (std::size_t spike : {0ul, 9000ul, kFrames - 20}) {
      const StereoBuffer input = toneWithSpike(kFrames, spike);
      StereoBuffer output = input;
      synth::limit(output, kCeiling, kWindow, placement);
      EXPECT_LE(synth::peakOf(output), kCeiling + 1e-6) << spike;
      double largestGainStep = 0, previousGain = -1;
      for (std::size_t i = 0; i < kFrames; ++i) {
        // Distance to the spike's start by the shorter way round the loop: with the spike at 9000,
        // frame 19900 is 9100 away, not 10900.
        const std::size_t fromSpike = std::min((i + kFrames - spike) % kFrames, (spike + kFrames - i) % kFrames);
        // Near the tone's zero crossings the quotient would be unreliable, so those frames are
        // skipped and the next gain is compared with the last one measured. The initial -1 means
        // none yet.
        if (std::fabs(input.right[i]) > 0.05) {
          const double gain = output.right[i] / input.right[i];
          if (previousGain >= 0) largestGainStep = std::max(largestGainStep, std::fabs(gain - previousGain));
          previousGain = gain;
        }
        // Beyond 1500 frames the samples must be exactly equal, not just close: the gain has to
        // return to precisely 1.
        if (fromSpike > 3 * kWindow) {
          ASSERT_EQ(output.right[i], input.right[i]) << "frame " << i << " far from " << spike;
        }
      }
      // A dip of about 7 dB spread over hundreds of frames moves only a little from one to the next.
      EXPECT_LT(largestGainStep, 0.01) << spike;
    }
  }
}

// The same input is limited both ways. Frame 19875 is 125 frames before the spike when the buffer
// is a loop, but far after it when it is not, so only the wrapped result may be lowered there. The
// tone is about 0.34 at that frame, so the comparison is not between zeros.
TEST(Limiter, ALoopsEndAlreadyDipsForAPeakAtItsStart) {
  constexpr std::size_t kFrames = 20000, kWindow = 500;
  const StereoBuffer input = toneWithSpike(kFrames, 0);
  StereoBuffer wrapped = input, clipped = input;
  synth::limit(wrapped, 0.7, kWindow, Placement::wrap);
  synth::limit(clipped, 0.7, kWindow, Placement::clip);
  const std::size_t nearEnd = kFrames - kWindow / 4;
  EXPECT_EQ(clipped.right[nearEnd], input.right[nearEnd]);
  EXPECT_LT(std::fabs(wrapped.right[nearEnd]), 0.8 * std::fabs(input.right[nearEnd]));
}

// A linear 0.7079 is -3 dB, since 20 * log10(0.7079) is about -3.0.
TEST(Mastering, SetsTheCeilingAsThePeak) {
  StereoBuffer buffer = toneWithSpike(20000, 5000);
  synth::master(buffer, 0.7079, 1.5, Placement::wrap);
  EXPECT_NEAR(synth::toDb(synth::peakOf(buffer)), -3.0, 0.05);
}

}  // namespace
