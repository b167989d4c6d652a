#include "Soundtrack.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Mastering.hpp"
#include "Notation.hpp"
#include "Random.hpp"
#include "Reverb.hpp"
#include "Score.hpp"
#include "Voices.hpp"

namespace synth {
namespace {

constexpr double kSectionBeats = 8.0 * kBeatsPerBar;

// Levels, pans and reverb sends of the parts, balanced by ear and by their measured loudness.
struct PartMix {
  const char* name;
  float gain;
  float pan;
  float send;
};
constexpr PartMix kLead{"lead", 0.30f, -0.08f, 0.22f};
constexpr PartMix kCelestaLead{"celesta lead", 0.26f, 0.12f, 0.34f};
constexpr PartMix kDouble{"celesta double", 0.30f, 0.3f, 0.38f};
constexpr PartMix kPad{"pad", 0.030f, 0.0f, 0.30f};
constexpr PartMix kBass{"bass", 0.17f, 0.0f, 0.04f};
constexpr PartMix kArpeggio{"pluck", 0.32f, -0.42f, 0.26f};
constexpr PartMix kComp{"offbeat chords", 0.14f, 0.28f, 0.25f};
constexpr PartMix kShaker{"shaker", 0.40f, 0.38f, 0.10f};
constexpr float kReverbReturn = 0.9f;
constexpr double kPadSpread = 0.65;  // pan of each of a pad note's two detuned halves
// The music sits well under the effects (mastered at -3 dBFS), so that every answer to the
// player's touch is heard clearly over it.
constexpr double kCeiling = 0.3548;  // -9 dBFS
constexpr double kHeadroomDb = 1.5;

long frameAt(double beat) { return std::lround(beat * static_cast<double>(kFramesPerBeat)); }
double secondsOf(double beats) { return beats * 60.0 / kBeatsPerMinute; }

// A loop being filled part by part: every part goes to the dry mix and to the reverb send.
class LoopMix {
 public:
  LoopMix(std::size_t frames, const std::function<void(const std::string&)>& report)
      : dry_(frames), send_(frames), part_(frames), report_(report) {}

  void add(const PartMix& mix, const std::vector<float>& voice, double beat, double jitterSeconds, float velocityGain,
           float panOffset = 0.0f) {
    const long at = frameAt(beat) + std::lround(jitterSeconds * kSampleRate);
    mixIn(part_, voice, at, mix.gain * velocityGain, std::clamp(mix.pan + panOffset, -1.0f, 1.0f), Placement::wrap);
  }

  // Closes the part that was being added and moves it into the mix.
  void endPart(const PartMix& mix) {
    if (report_) {
      char line[96];
      std::snprintf(line, sizeof line, "  %-15s rms %6.1f dBFS", mix.name, toDb(rmsOf(part_)));
      report_(line);
    }
    addInto(dry_, part_, 1.0f);
    addInto(send_, part_, mix.send);
    part_ = StereoBuffer(part_.frames());
  }

  StereoBuffer finish() {
    addInto(dry_, reverbLoop(send_, {0.72, 0.5}), kReverbReturn);
    return std::move(dry_);
  }

 private:
  StereoBuffer dry_;
  StereoBuffer send_;
  StereoBuffer part_;
  const std::function<void(const std::string&)>& report_;
};

struct ParsedSection {
  const Section* score;
  double startBeat;
  std::vector<ChordEvent> chords;
  std::vector<NoteEvent> lead;
};

std::vector<ParsedSection> parseScore() {
  std::vector<ParsedSection> sections;
  double start = 0;
  for (const Section& section : soundtrackScore()) {
    ParsedSection parsed{&section, start, parseChords(section.chords, kBeatsPerBar), parseNotes(section.lead, kBeatsPerBar)};
    const double leadBeats = parsed.lead.back().beat + parsed.lead.back().beats;
    const double chordBeats = parsed.chords.back().beat + parsed.chords.back().beats;
    if (leadBeats != kSectionBeats || chordBeats != kSectionBeats)
      throw std::invalid_argument(std::string("section ") + section.name + " is not eight bars long");
    sections.push_back(std::move(parsed));
    start += kSectionBeats;
  }
  return sections;
}

// The chord's tones placed from `low` up within an octave, lowest first; a tone a semitone
// under its neighbour (the seventh of a major seventh chord) goes up an octave instead, where
// it colours the chord rather than rubbing against the root.
std::vector<int> voicing(const Chord& chord, int low) {
  std::vector<int> pitches;
  for (int tone : chord.tones) {
    const int pc = (chord.root + tone) % 12;
    pitches.push_back(low + ((pc - low) % 12 + 12) % 12);
  }
  std::sort(pitches.begin(), pitches.end());
  for (std::size_t i = 0; i + 1 < pitches.size(); ++i) {
    if (pitches[i + 1] - pitches[i] == 1) {
      pitches[i] += 12;
      std::sort(pitches.begin(), pitches.end());
      i = 0;
    }
  }
  return pitches;
}

Chord triadOf(const Chord& chord) {
  Chord triad = chord;
  triad.tones.resize(3);
  return triad;
}

// Small variations in loudness and timing keep repeated bars from sounding mechanical.
struct Humaniser {
  Random random;
  float velocity(double base, double spread = 0.06) { return static_cast<float>(base * (1.0 + spread * random.bipolar())); }
  double jitter(double seconds = 0.004) { return seconds * random.bipolar(); }
};

void addLeads(LoopMix& mix, const std::vector<ParsedSection>& sections, Humaniser& human) {
  for (LeadVoice voice : {LeadVoice::marimba, LeadVoice::celesta}) {
    const PartMix& part = voice == LeadVoice::marimba ? kLead : kCelestaLead;
    for (const ParsedSection& section : sections) {
      if (section.score->leadVoice != voice) continue;
      for (const NoteEvent& note : section.lead) {
        if (note.midi < 0) continue;
        // Strong beats a little louder, so the tune has a pulse.
        const double accent = std::fmod(note.beat, 2.0) == 0.0 ? 0.95 : 0.8;
        const double hz = midiToHz(note.midi);
        const auto sound = voice == LeadVoice::marimba ? marimba(hz, accent) : celesta(hz, accent);
        mix.add(part, sound, section.startBeat + note.beat, human.jitter(), human.velocity(1.0));
      }
    }
    mix.endPart(part);
  }
  for (const ParsedSection& section : sections) {
    if (section.score->octaveDouble <= 0.0) continue;
    for (const NoteEvent& note : section.lead) {
      if (note.midi < 0) continue;
      mix.add(kDouble, celesta(midiToHz(note.midi + 12), 0.6), section.startBeat + note.beat, human.jitter(0.006),
              human.velocity(section.score->octaveDouble));
    }
  }
  mix.endPart(kDouble);
}

void addPad(LoopMix& mix, const std::vector<ParsedSection>& sections, Humaniser& human) {
  for (const ParsedSection& section : sections) {
    for (const ChordEvent& chord : section.chords) {
      for (int pitch : voicing(chord.chord, 53)) {
        for (int side : {-1, 1}) {
          // Two halves a few cents apart, one each side, give a slow, wide shimmer.
          auto voice = pad(midiToHz(pitch), secondsOf(chord.beats), 5.0 * side, human.random);
          mix.add(kPad, voice, section.startBeat + chord.beat, 0.0, 1.0f, static_cast<float>(kPadSpread * side));
        }
      }
    }
  }
  mix.endPart(kPad);
}

void addBass(LoopMix& mix, const std::vector<ParsedSection>& sections, Humaniser& human) {
  for (const ParsedSection& section : sections) {
    for (const ChordEvent& chord : section.chords) {
      const char* rhythm = chord.beats == kBeatsPerBar ? section.score->bassWhole : section.score->bassHalf;
      const int root = 36 + chord.chord.root;  // C2..B2
      for (const NoteEvent& note : parsePattern(rhythm, chord.chord, chord.beats)) {
        if (note.midi < 0) continue;
        const double accent = note.beat == 0.0 ? 1.0 : 0.82;
        // Leave a breath before the next note so repeated roots are heard as separate notes.
        auto voice = bass(midiToHz(root + note.midi), secondsOf(note.beats) - 0.06, accent);
        mix.add(kBass, voice, section.startBeat + chord.beat + note.beat, human.jitter(0.002), human.velocity(1.0, 0.04));
      }
    }
  }
  mix.endPart(kBass);
}

void addArpeggio(LoopMix& mix, const std::vector<ParsedSection>& sections, Humaniser& human) {
  static constexpr int kOrder[] = {0, 1, 2, 3, 2, 1, 2, 1};
  for (const ParsedSection& section : sections) {
    if (!section.score->arpeggio) continue;
    for (const ChordEvent& chord : section.chords) {
      // Plain triads: a seventh among the broken chord's notes rubs against its neighbours.
      std::vector<int> tones = voicing(triadOf(chord.chord), 57);
      tones.push_back(tones[0] + 12);
      for (int step = 0; step < static_cast<int>(chord.beats * 2); ++step) {
        const int pitch = tones[static_cast<std::size_t>(kOrder[(static_cast<int>(chord.beat * 2) + step) % 8])];
        const double velocity = step % 2 == 0 ? 0.75 : 0.6;
        mix.add(kArpeggio, pluck(midiToHz(pitch), velocity, human.random), section.startBeat + chord.beat + step * 0.5,
                human.jitter(), human.velocity(1.0, 0.1));
      }
    }
  }
  mix.endPart(kArpeggio);
}

void addOffbeatChords(LoopMix& mix, const std::vector<ParsedSection>& sections, Humaniser& human) {
  for (const ParsedSection& section : sections) {
    if (!section.score->offbeatChords) continue;
    for (const ChordEvent& chord : section.chords) {
      const std::vector<int> tones = voicing(triadOf(chord.chord), 62);
      for (double beat = 1.0; beat < chord.beats; beat += 2.0) {
        for (std::size_t i = tones.size() - 2; i < tones.size(); ++i)
          mix.add(kComp, marimba(midiToHz(tones[i]), 0.5), section.startBeat + chord.beat + beat, human.jitter(0.008),
                  human.velocity(1.0, 0.1));
      }
    }
  }
  mix.endPart(kComp);
}

void addShaker(LoopMix& mix, const std::vector<ParsedSection>& sections, Humaniser& human) {
  for (const ParsedSection& section : sections) {
    for (int eighth = 0; eighth < static_cast<int>(kSectionBeats * 2); ++eighth) {
      const bool offbeat = eighth % 2 == 1;
      if (section.score->shaker == ShakerFeel::offbeats && !offbeat) continue;
      const double velocity = offbeat ? 0.8 : 0.45;
      mix.add(kShaker, shaker(human.velocity(velocity, 0.12), human.random), section.startBeat + eighth * 0.5,
              human.jitter(0.003), 1.0f);
    }
  }
  mix.endPart(kShaker);
}

}  // namespace

StereoBuffer renderSoundtrack(const std::function<void(const std::string&)>& report) {
  const std::vector<ParsedSection> sections = parseScore();
  LoopMix mix(soundtrackFrames(), report);
  Humaniser human{Random(0x7d5eed)};
  addLeads(mix, sections, human);
  addPad(mix, sections, human);
  addBass(mix, sections, human);
  addArpeggio(mix, sections, human);
  addOffbeatChords(mix, sections, human);
  addShaker(mix, sections, human);
  StereoBuffer out = mix.finish();
  master(out, kCeiling, kHeadroomDb, Placement::wrap);
  return out;
}

}  // namespace synth
