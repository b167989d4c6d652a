// The sound set a page downloads: every sound one channel, exactly as long, as loud and
// unclipped, and lighter than the full set's; the music at a lower quality, under half.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Catalogue.hpp"
#include "Decoded.hpp"

namespace {

double rmsDb(const Decoded& d) {
  double sum = 0;
  for (short s : d.samples) sum += static_cast<double>(s) * s;
  return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(d.samples.size())) / 32768.0);
}

TEST(LightSounds, EverySoundIsMonoOfTheSameLengthAndLevelWithoutClippingAndLighter) {
  for (const synth::SoundEntry& sound : synth::soundCatalogue()) {
    SCOPED_TRACE(sound.file);
    const auto full = readFile(std::filesystem::path(TD_SOUNDS_DIR) / sound.file);
    const auto light = readFile(std::filesystem::path(TD_LIGHT_SOUNDS_DIR) / sound.file);
    EXPECT_LT(light.size(), sound.loops ? full.size() / 2 : full.size());
    const Decoded l = decodeVorbis(light), f = decodeVorbis(full);
    EXPECT_EQ(l.channels, 1);
    EXPECT_EQ(l.rate, 44100);
    EXPECT_EQ(l.frames, sound.frames);
    int peak = 0;
    for (short s : l.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32000) << "clipped";
    EXPECT_NEAR(rmsDb(l), rmsDb(f), 2.0) << "the mix of both channels keeps the sound's level";
  }
}

}  // namespace
