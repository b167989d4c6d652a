/*
 * Turns the score's text into timed events. Lines of notes and chords are cut into bars and then
 * into words, and each word yields one event, placed after the ones before it. Pitches and chord
 * names share one reader for the letter and accidental, which takes them off the front and leaves
 * an octave or a chord suffix. parsePattern() relies on the tone order that parseChord() sets up.
 * Text that breaks the notation ends in an exception quoting the piece at fault.
 */
#include "Notation.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace synth {
namespace {

[[noreturn]] void fail(std::string_view what, std::string_view text) {
  throw std::invalid_argument(std::string(what) + ": '" + std::string(text) + "'");
}

// Keeps empty parts: "a|" gives "a" and an empty one, so a stray '|' shows up as an empty bar,
// which the bar parsers reject. The views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t to = std::min(text.find(separator, from), text.size());
    parts.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return parts;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::string_view part : split(text, ' '))
    if (!part.empty()) out.push_back(part);
  return out;
}

// Reads the pitch class at the front of `text` ("C", "Bb", "F#") and removes it.
int takePitchClass(std::string_view& text, std::string_view whole) {
  static constexpr int kNatural[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.empty() || text[0] < 'A' || text[0] > 'G') fail("not a note name", whole);
  int pc = kNatural[text[0] - 'A'];
  text.remove_prefix(1);
  if (!text.empty() && (text[0] == 'b' || text[0] == '#')) {
    pc += text[0] == '#' ? 1 : -1;
    text.remove_prefix(1);
  }
  // Cb arrives here as -1 and B# as 12; both wrap into 0 to 11.
  return (pc + 12) % 12;
}

double parseBeats(std::string_view text, std::string_view whole) {
  double value = 0;
  std::string padded(text);
  if (!padded.empty() && padded[0] == '.') padded.insert(0, "0");
  const auto [end, error] = std::from_chars(padded.data(), padded.data() + padded.size(), value);
  // `!(value > 0)` also turns away NaN, which from_chars can parse and `value <= 0` would let
  // through.
  if (error != std::errc() || end != padded.data() + padded.size() || !(value > 0) || value > 64)
    fail("not a length in beats", whole);
  return value;
}

// Splits "X/len" into its two halves.
std::pair<std::string_view, double> splitLength(std::string_view token) {
  const std::size_t slash = token.find('/');
  if (slash == std::string_view::npos) fail("missing '/length'", token);
  return {token.substr(0, slash), parseBeats(token.substr(slash + 1), token)};
}

void checkFilled(double used, double wanted, std::string_view text) {
  // The tolerance covers binary rounding only: three lengths of .333 make .999 and fail a bar of
  // 1.
  if (std::fabs(used - wanted) > 1e-9) fail("lengths do not fill the bar", text);
}

}  // namespace

int parsePitch(std::string_view text) {
  std::string_view rest = text;
  const int pc = takePitchClass(rest, text);
  int octave = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
  if (rest.empty() || error != std::errc() || end != rest.data() + rest.size() || octave < 0 || octave > 9)
    fail("not a note name", text);
  // B#4 and Cb4 belong to the neighbouring octave.
  const int natural = text[0] == 'B' && pc == 0 ? 12 : text[0] == 'C' && pc == 11 ? -12 : 0;
  // C4 is 12 * 5 + 0 = 60, B#4 is 60 + 0 + 12 = 72 and Cb4 is 60 + 11 - 12 = 59. The lowest result
  // is 11, for Cb0, so no pitch can pass for a rest.
  return 12 * (octave + 1) + pc + natural;
}

std::vector<NoteEvent> parseNotes(std::string_view line, int beatsPerBar) {
  std::vector<NoteEvent> notes;
  double barStart = 0;
  for (std::string_view bar : split(line, '|')) {
    double at = barStart;
    for (std::string_view token : words(bar)) {
      const auto [name, beats] = splitLength(token);
      notes.push_back({at, beats, name == "r" ? -1 : parsePitch(name)});
      at += beats;
    }
    checkFilled(at - barStart, beatsPerBar, bar);
    // Steps by the nominal bar length, not the sum, so rounding in one bar does not carry into the
    // next.
    barStart += beatsPerBar;
  }
  return notes;
}

Chord parseChord(std::string_view text) {
  std::string_view rest = text;
  // Tones go root, third, fifth, since parsePattern() picks them by index; sus4 has its fourth (5)
  // in the third's place.
  Chord chord{takePitchClass(rest, text), {}};
  if (rest == "") chord.tones = {0, 4, 7};
  else if (rest == "m") chord.tones = {0, 3, 7};
  else if (rest == "7") chord.tones = {0, 4, 7, 10};
  else if (rest == "maj7") chord.tones = {0, 4, 7, 11};
  else if (rest == "m7") chord.tones = {0, 3, 7, 10};
  else if (rest == "sus4") chord.tones = {0, 5, 7};
  else fail("unknown chord", text);
  return chord;
}

std::vector<ChordEvent> parseChords(std::string_view line, int beatsPerBar) {
  std::vector<ChordEvent> chords;
  double barStart = 0;
  for (std::string_view bar : split(line, '|')) {
    const auto names = words(bar);
    if (names.empty()) fail("empty bar", line);
    // Two chords in a bar of 4 get 2 beats each, at 0 and 2; the check above keeps the divisor
    // from being zero.
    const double each = static_cast<double>(beatsPerBar) / static_cast<double>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
      chords.push_back({barStart + each * static_cast<double>(i), each, parseChord(names[i])});
    barStart += beatsPerBar;
  }
  return chords;
}

std::vector<NoteEvent> parsePattern(std::string_view line, const Chord& chord, double beats) {
  std::vector<NoteEvent> notes;
  double at = 0;
  for (std::string_view token : words(line)) {
    const auto [degree, length] = splitLength(token);
    // Offsets count up from the root, so -1 is free to mark a rest; test for it before adding the
    // root.
    int semitones = 0;
    if (degree == "R") semitones = 0;
    else if (degree == "3") semitones = chord.tones.at(1);
    else if (degree == "5") semitones = chord.tones.at(2);
    else if (degree == "8") semitones = 12;
    else if (degree == "r") semitones = -1;
    else fail("unknown degree", token);
    notes.push_back({at, length, semitones});
    at += length;
  }
  checkFilled(at, beats, line);
  return notes;
}

}  // namespace synth
