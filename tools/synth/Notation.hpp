#pragma once

#include <string_view>
#include <vector>

namespace synth {

// A pitched note or a rest (`midi` < 0) at a position in beats from the start of its line.
struct NoteEvent {
  double beat;
  double beats;
  int midi;
};

struct Chord {
  int root;                // pitch class, 0 = C
  std::vector<int> tones;  // semitones above the root, the root (0) first
};

struct ChordEvent {
  double beat;
  double beats;
  Chord chord;
};

// "C4" is 60, "Bb3" 58, "F#5" 78. Throws std::invalid_argument on anything else.
int parsePitch(std::string_view text);

// A line of notes written "C5/1 A4/.5 r/.5 | ...": pitch or r for a rest, a slash and the length
// in beats; bars are separated by '|' and each must fill exactly `beatsPerBar`, so a slip in
// the score is caught when it is rendered rather than heard as a shifted melody.
std::vector<NoteEvent> parseNotes(std::string_view line, int beatsPerBar);

// "F", "Dm", "C7", "Bbmaj7", "Am7", "Csus4".
Chord parseChord(std::string_view text);

// A line of chords, "F | Dm | Bb C | F": the chords of a bar share it equally.
std::vector<ChordEvent> parseChords(std::string_view line, int beatsPerBar);

// A rhythm over a chord, "R/1.5 R/.5 5/2": R the root, 3 and 5 the chord's third and fifth,
// 8 the octave; the lengths must add up to `beats`. Yields semitones above the root.
std::vector<NoteEvent> parsePattern(std::string_view line, const Chord& chord, double beats);

}  // namespace synth
