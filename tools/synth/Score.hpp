#pragma once

#include <cstddef>
#include <vector>

namespace synth {

inline constexpr int kBeatsPerMinute = 100;
inline constexpr int kBeatsPerBar = 4;
// 44100 * 60 / 100: a whole number of frames per beat, so every bar line falls on a frame.
inline constexpr std::size_t kFramesPerBeat = 26460;

enum class LeadVoice { marimba, celesta };
enum class ShakerFeel { eighths, offbeats };

// Eight bars of the soundtrack. Lines use the notation of Notation.hpp.
struct Section {
  const char* name;
  const char* chords;
  const char* lead;
  LeadVoice leadVoice;
  double octaveDouble;      // level of a celesta an octave above the lead; 0 for none
  const char* bassWhole;    // bass rhythm over a chord lasting a bar
  const char* bassHalf;     // and over a chord lasting half a bar
  bool arpeggio;            // plucked broken chords under the tune
  bool offbeatChords;       // soft marimba chords on beats 2 and 4
  ShakerFeel shaker;
};

// The sections in playing order; the piece loops from the last back to the first.
const std::vector<Section>& soundtrackScore();

std::size_t soundtrackBars();
std::size_t soundtrackFrames();

}  // namespace synth
