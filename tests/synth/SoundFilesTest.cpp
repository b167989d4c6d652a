// The sounds exactly as the build wrote them and the game will decode them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "Catalogue.hpp"
#include "Decoded.hpp"
#include "Score.hpp"

namespace synth {
// Found by argument-dependent lookup, so it must sit in the namespace of SoundEntry; failures then
// name the file.
inline void PrintTo(const SoundEntry& sound, std::ostream* out) { *out << sound.file; }
}  // namespace synth

namespace {

constexpr double kFullScale = 32768.0;

// The floor of 1e-9 turns silence into -180 dB instead of minus infinity.
double dbOf(double linear) { return 20.0 * std::log10(std::max(linear, 1e-9)); }

// RMS of both channels over [from, from + count), in dBFS.
double windowRmsDb(const Decoded& d, std::size_t from, std::size_t count) {
  // Callers must keep the window inside the sound and count above zero, as the sum is divided by
  // it.
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i)
    for (int c = 0; c < d.channels; ++c) sum += static_cast<double>(d.at(i, c)) * d.at(i, c);
  return dbOf(std::sqrt(sum / static_cast<double>(count * static_cast<std::size_t>(d.channels))) / kFullScale);
}

// Each test decodes its file afresh before it runs.
class SoundFile : public testing::TestWithParam<synth::SoundEntry> {
 protected:
  void SetUp() override { decoded_ = decodeVorbis(readFile(std::filesystem::path(TD_SOUNDS_DIR) / GetParam().file)); }
  Decoded decoded_;
};
// Empty subclasses give effects and loops suites of their own, each with its own parameter list;
// the tests written for SoundFile are not repeated in them.
class EffectFile : public SoundFile {};
class LoopFile : public SoundFile {};

std::vector<synth::SoundEntry> soundsThatLoop(bool loops) {
  std::vector<synth::SoundEntry> chosen;
  for (const synth::SoundEntry& sound : synth::soundCatalogue())
    if (sound.loops == loops) chosen.push_back(sound);
  return chosen;
}

TEST_P(SoundFile, DecodesToTheDesignedLengthAt44100HzStereo) {
  EXPECT_EQ(decoded_.channels, 2);
  EXPECT_EQ(decoded_.rate, 44100);
  EXPECT_EQ(decoded_.frames, GetParam().frames);
}

TEST_P(SoundFile, IsAudibleWithHeadroomAndNoClipping) {
  // Stops here for an empty sound, whose RMS below would divide by zero.
  ASSERT_GT(decoded_.frames, 0u);
  int peak = 0;
  // Widened to int first, because the magnitude of -32768 does not fit in a short.
  for (short s : decoded_.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  const double peakDb = dbOf(peak / kFullScale);
  EXPECT_LT(peakDb, -1.5) << "mastered for about -3 dBFS, lossy coding adds a little";
  EXPECT_GT(peakDb, -12.0);
  EXPECT_GT(windowRmsDb(decoded_, 0, decoded_.frames), -30.0);
}

// 220 frames are about 5 ms, and a sample of 300 is about -41 dBFS.
TEST_P(EffectFile, StartsAndEndsInSilence) {
  for (int c = 0; c < 2; ++c) EXPECT_LT(std::abs(decoded_.at(0, c)), 300) << "click at the start";
  EXPECT_LT(windowRmsDb(decoded_, decoded_.frames - 220, 220), -45.0) << "cut off at the end";
}

TEST_P(LoopFile, SeamLooksLikeAnyOtherStepOfTheMusic) {
  const Decoded& d = decoded_;
  const std::size_t n = d.frames;
  ASSERT_EQ(n % (synth::kFramesPerBeat * synth::kBeatsPerBar), 0u) << "a loop is a whole number of bars";

  for (int c = 0; c < 2; ++c) {
    std::vector<int> steps;
    for (std::size_t i = 0; i + 1 < n; ++i) steps.push_back(std::abs(d.at(i + 1, c) - d.at(i, c)));
    // Puts the 99th percentile in its place without a full sort: of 1000 steps, index 990 has only
    // 9 after it. The jump from last frame to first may not exceed that step.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    const int typical = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(d.at(0, c) - d.at(n - 1, c)), typical) << "channel " << c;
  }

  // The join falls on a bar line, so compare it with the other bar lines, where new notes
  // start just as they do at the top of the loop.
  constexpr std::size_t kWindow = 882;  // 20 ms
  const std::size_t bar = synth::kFramesPerBeat * synth::kBeatsPerBar;
  // The loudest change at a bar line inside the loop sets the limit for the seam, plus 1 dB. The
  // seam itself is left out, since the scan starts one bar in and stops before n. A loop of a
  // single bar has no inner line, so the limit is then just 1 dB.
  double largestInside = 0;
  for (std::size_t at = bar; at < n; at += bar)
    largestInside = std::max(largestInside, std::fabs(windowRmsDb(d, at, kWindow) - windowRmsDb(d, at - kWindow, kWindow)));
  const double beforeEnd = windowRmsDb(d, n - kWindow, kWindow);
  const double afterStart = windowRmsDb(d, 0, kWindow);
  // Both sides must be audible, or two silent windows would match and pass.
  EXPECT_GT(beforeEnd, -40.0);
  EXPECT_GT(afterStart, -40.0);
  EXPECT_LE(std::fabs(afterStart - beforeEnd), largestInside + 1.0)
      << "end " << beforeEnd << " dBFS, start " << afterStart << " dBFS";
}

// GoogleTest allows only letters, digits and underscores in these names, so the extension is cut
// off at the first dot. What remains must be unique within a suite.
std::string nameOf(const testing::TestParamInfo<synth::SoundEntry>& info) {
  return info.param.file.substr(0, info.param.file.find('.'));
}

// The general checks run on the whole catalogue; the two below split it by the loops flag, so each
// sound gets exactly one of them.
INSTANTIATE_TEST_SUITE_P(Sounds, SoundFile, testing::ValuesIn(synth::soundCatalogue()), nameOf);
INSTANTIATE_TEST_SUITE_P(Sounds, EffectFile, testing::ValuesIn(soundsThatLoop(false)), nameOf);
INSTANTIATE_TEST_SUITE_P(Sounds, LoopFile, testing::ValuesIn(soundsThatLoop(true)), nameOf);

}  // namespace
