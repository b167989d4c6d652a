#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Decoded.hpp"
#include "Mastering.hpp"
#include "VorbisEncoder.hpp"

namespace {

using synth::StereoBuffer;

// A gliding tone, different on each side, so that a shift or a swap of samples shows.
StereoBuffer glide(std::size_t frames) {
  StereoBuffer buffer(frames);
  double phase = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    phase += 2.0 * std::numbers::pi * (300.0 + 0.004 * static_cast<double>(i % 100000)) / 44100.0;
    buffer.left[i] = static_cast<float>(0.5 * std::sin(phase));
    buffer.right[i] = static_cast<float>(0.3 * std::cos(1.5 * phase));
  }
  return buffer;
}

// Error of the decoded frames [from, from + count) against the input, relative to the input, in dB.
double errorDb(const StereoBuffer& input, const Decoded& decoded, std::size_t from, std::size_t count) {
  double signal = 0, error = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    const float expected[] = {input.left[i], input.right[i]};
    for (int c = 0; c < 2; ++c) {
      const double got = decoded.at(i, c) / 32768.0;
      signal += expected[c] * expected[c];
      error += (got - expected[c]) * (got - expected[c]);
    }
  }
  return 10.0 * std::log10(error / signal);
}

TEST(VorbisEncoder, DecodesToExactlyTheFramesItWasGiven) {
  for (std::size_t frames : {1ul, 63ul, 1024ul, 2049ul, 44100ul, 44101ul, 123457ul}) {
    const StereoBuffer input = glide(frames);
    const Decoded decoded = decodeVorbis(synth::encodeVorbis(input, 0.35f, 1));
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.frames, frames);
  }
}

TEST(VorbisEncoder, FirstAndLastFramesLineUpWithTheInput) {
  constexpr std::size_t kFrames = 100003;
  const StereoBuffer input = glide(kFrames);
  const Decoded decoded = decodeVorbis(synth::encodeVorbis(input, 0.35f, 1));
  ASSERT_EQ(decoded.frames, kFrames);
  EXPECT_LT(errorDb(input, decoded, 0, 2048), -25.0);
  EXPECT_LT(errorDb(input, decoded, kFrames / 2, 2048), -25.0);
  EXPECT_LT(errorDb(input, decoded, kFrames - 2048, 2048), -25.0);
}

// The light stream a page downloads: one channel, the mix of both, still exactly as long.
TEST(VorbisEncoder, MonoCarriesTheMixOfBothChannelsFrameExact) {
  constexpr std::size_t kFrames = 100003;
  const StereoBuffer input = glide(kFrames);
  StereoBuffer mix(kFrames);
  for (std::size_t i = 0; i < kFrames; ++i) mix.left[i] = mix.right[i] = 0.5f * (input.left[i] + input.right[i]);
  const Decoded decoded = decodeVorbis(synth::encodeVorbis(input, 0.35f, 1, true));
  EXPECT_EQ(decoded.channels, 1);
  ASSERT_EQ(decoded.frames, kFrames);
  Decoded widened = decoded;  // as the game widens mono to both channels
  widened.channels = 2;
  widened.samples.clear();
  for (short s : decoded.samples) widened.samples.insert(widened.samples.end(), {s, s});
  EXPECT_LT(errorDb(mix, widened, 0, 2048), -25.0);
  EXPECT_LT(errorDb(mix, widened, kFrames / 2, 2048), -25.0);
  EXPECT_LT(errorDb(mix, widened, kFrames - 2048, 2048), -25.0);
}

TEST(VorbisEncoder, RefusesWhatItCannotEncode) {
  EXPECT_THROW(synth::encodeVorbis(StereoBuffer(0), 0.35f, 1), std::invalid_argument);
  StereoBuffer uneven(100);
  uneven.right.pop_back();
  EXPECT_THROW(synth::encodeVorbis(uneven, 0.35f, 1), std::invalid_argument);
}

}  // namespace
