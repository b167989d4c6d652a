/*
 * Pins down the text notation for pitches, notes, chords and patterns by feeding short strings to
 * the parsers and comparing the numbers, or expecting std::invalid_argument. A slash gives a
 * length in beats, a bar sign separates bars, and r is a rest, reported as pitch -1. Pattern
 * pitches are semitones above the root of the chord passed in.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Notation.hpp"

namespace {

using synth::parseChord;
using synth::parseChords;
using synth::parseNotes;
using synth::parsePattern;
using synth::parsePitch;

// The number is 12 * (octave + 1) plus the semitone, and accidentals may cross the octave: B#4 is
// 60 + 11 + 1 = 72, Cb4 is 60 - 1 = 59.
TEST(Notation, PitchNamesMapToMidiNumbers) {
  const std::pair<const char*, int> cases[] = {
      {"C4", 60}, {"A4", 69}, {"Bb3", 58}, {"F#5", 78}, {"C0", 12}, {"B#4", 72}, {"Cb4", 59}, {"G9", 127},
  };
  for (const auto& [name, midi] : cases) EXPECT_EQ(parsePitch(name), midi) << name;
}

// Letters must be upper case, the octave a single digit, and nothing may follow it, not even a
// space.
TEST(Notation, MalformedPitchesAreRejected) {
  for (const char* name : {"", "H4", "c4", "C", "Cx4", "C-1", "C10", "Bb", "E4 ", "4"})
    EXPECT_THROW(parsePitch(name), std::invalid_argument) << "'" << name << "'";
}

// A rest keeps its own entry and takes time, so A4 starts at 1 + 0.5 = 1.5.
TEST(Notation, NotesFollowEachOtherAcrossBars) {
  const auto notes = parseNotes("C5/1 r/.5 A4/.5 F5/2 | D5/4", 4);
  ASSERT_EQ(notes.size(), 5u);
  const double beats[] = {0, 1, 1.5, 2, 4};
  const int pitches[] = {72, -1, 69, 77, 74};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_DOUBLE_EQ(notes[i].beat, beats[i]) << i;
    EXPECT_EQ(notes[i].midi, pitches[i]) << i;
  }
  EXPECT_DOUBLE_EQ(notes.back().beats, 4);
}

// Lengths must also be positive: the last line sums to -1 + 5 = 4 and still fails.
TEST(Notation, ABarThatDoesNotAddUpIsAnError) {
  for (const char* line : {"C5/1 D5/1 E5/1", "C5/1 D5/1 E5/1 F5/1.5", "C5/4 | D5/3", "C5/4 |", "C5 D5/3", "C5/0 D5/4",
                           "C5/x D5/3", "C5/-1 D5/5"})
    EXPECT_THROW(parseNotes(line, 4), std::invalid_argument) << line;
}

// Roots count semitones up from C, and tones count from the root.
TEST(Notation, ChordQualitiesGiveTheirTones) {
  const std::tuple<const char*, int, std::vector<int>> cases[] = {
      {"F", 5, {0, 4, 7}},       {"Dm", 2, {0, 3, 7}},      {"C7", 0, {0, 4, 7, 10}},
      {"Bbmaj7", 10, {0, 4, 7, 11}}, {"Am7", 9, {0, 3, 7, 10}}, {"Csus4", 0, {0, 5, 7}},
  };
  for (const auto& [name, root, tones] : cases) {
    const auto chord = parseChord(name);
    EXPECT_EQ(chord.root, root) << name;
    EXPECT_EQ(chord.tones, tones) << name;
  }
  for (const char* bad : {"", "Fdim", "f", "Bbmaj"}) EXPECT_THROW(parseChord(bad), std::invalid_argument) << bad;
}

// Bb and C split four beats, starting at 4 and 6. An empty bar is refused.
TEST(Notation, ChordsShareTheirBarEqually) {
  const auto chords = parseChords("F | Bb C | Dm", 4);
  ASSERT_EQ(chords.size(), 4u);
  EXPECT_DOUBLE_EQ(chords[1].beat, 4);
  EXPECT_DOUBLE_EQ(chords[1].beats, 2);
  EXPECT_DOUBLE_EQ(chords[2].beat, 6);
  EXPECT_EQ(chords[2].chord.root, 0);
  EXPECT_DOUBLE_EQ(chords[3].beat, 8);
  EXPECT_THROW(parseChords("F | | C", 4), std::invalid_argument);
}

// The degree 3 means 3 semitones over Dm but 4 over F. The last line fills its bar, yet 7 is
// refused because F has no seventh.
TEST(Notation, PatternDegreesFollowTheChord) {
  const auto minor = parsePattern("R/1 3/1 5/1 8/.5 r/.5", parseChord("Dm"), 4);
  ASSERT_EQ(minor.size(), 5u);
  EXPECT_EQ(minor[1].midi, 3);
  EXPECT_EQ(minor[2].midi, 7);
  EXPECT_EQ(minor[3].midi, 12);
  EXPECT_EQ(minor[4].midi, -1);
  EXPECT_EQ(parsePattern("3/2", parseChord("F"), 2)[0].midi, 4);
  EXPECT_THROW(parsePattern("R/1.5 5/2", parseChord("F"), 4), std::invalid_argument);
  EXPECT_THROW(parsePattern("R/2 7/2", parseChord("F"), 4), std::invalid_argument);
}

}  // namespace
