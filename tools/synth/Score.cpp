#include "Score.hpp"

namespace synth {

// F major, 100 beats a minute, A A' B A'': a marimba tune, the same tune livelier with a
// celesta above it and a plucked accompaniment, a calmer celesta middle over Bb, and the tune
// lifted an octave higher and turned around, ending on a C chord that leads back to the top.
const std::vector<Section>& soundtrackScore() {
  static const std::vector<Section> kScore = {
      {"A",
       "F | Dm | Bb | C | F | Am | Bb C | F",
       "C5/1 A4/.5 C5/.5 F5/1.5 E5/.5 | D5/1 F5/.5 D5/.5 A4/2 | Bb4/1 D5/.5 F5/.5 G5/1 F5/1 |"
       " E5/1.5 D5/.5 C5/1 r/1 | A4/1 C5/.5 F5/.5 A5/1.5 G5/.5 | E5/1 G5/.5 E5/.5 C5/2 |"
       " D5/1 F5/1 E5/1 G5/1 | F5/3 r/1",
       LeadVoice::marimba, 0.0,
       "R/1.5 R/.5 5/2", "R/1.5 5/.5",
       false, false, ShakerFeel::offbeats},
      {"A'",
       "F | Dm7 | Bbmaj7 | C | F | Am7 | Bb C | F",
       "C5/.5 A4/.5 C5/.5 F5/.5 A5/1 G5/.5 F5/.5 | E5/.5 F5/.5 D5/1 A4/1.5 r/.5 |"
       " Bb4/.5 D5/.5 F5/.5 Bb5/.5 A5/1 G5/1 | E5/1 G5/.5 E5/.5 C5/2 |"
       " A4/.5 C5/.5 F5/.5 A5/.5 C6/1.5 A5/.5 | G5/1 E5/.5 C5/.5 E5/2 |"
       " D5/.5 F5/.5 Bb5/1 G5/.5 E5/.5 C5/1 | F5/2 r/2",
       LeadVoice::marimba, 0.35,
       "R/1 5/1 8/1 5/1", "R/1 5/1",
       true, false, ShakerFeel::eighths},
      {"B",
       "Bbmaj7 | C | Am7 | Dm7 | Gm7 | C | Bbmaj7 | Csus4 C",
       "D5/2 F5/1 D5/1 | E5/2 G5/1 E5/1 | C5/1 E5/1 A5/2 | F5/1.5 E5/.5 D5/2 |"
       " Bb4/1 D5/1 G5/1.5 F5/.5 | E5/1 D5/1 C5/1 E5/1 | D5/1.5 C5/.5 Bb4/1 D5/1 |"
       " C5/2 r/1 G4/.5 A4/.5",
       LeadVoice::celesta, 0.0,
       "R/2 5/2", "R/2",
       false, true, ShakerFeel::offbeats},
      {"A''",
       "F | Dm | Bb | C | F | Am | Gm7 | C",
       "A5/1 G5/.5 F5/.5 C6/1.5 A5/.5 | F5/.5 E5/.5 D5/.5 F5/.5 A5/2 | D6/1 Bb5/.5 G5/.5 F5/1 D5/1 |"
       " E5/.5 G5/.5 C6/1 Bb5/1 r/1 | A5/.5 F5/.5 C5/.5 F5/.5 A5/1 C6/1 | E5/1.5 C5/.5 E5/1 A5/1 |"
       " Bb5/1 A5/.5 G5/.5 F5/1 D5/1 | G5/1 E5/1 D5/1.5 r/.5",
       LeadVoice::marimba, 0.2,
       "R/1.5 R/.5 5/2", "R/1.5 5/.5",
       true, false, ShakerFeel::eighths},
  };
  return kScore;
}

std::size_t soundtrackBars() { return soundtrackScore().size() * 8; }

std::size_t soundtrackFrames() { return soundtrackBars() * kBeatsPerBar * kFramesPerBeat; }

}  // namespace synth
