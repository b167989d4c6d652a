#include "Catalogue.hpp"

#include "Effects.hpp"
#include "Score.hpp"
#include "Soundtrack.hpp"

namespace synth {

const std::vector<SoundEntry>& soundCatalogue() {
  static const std::vector<SoundEntry> kSounds = {
      {"soundtrack.ogg", soundtrackFrames(), true, 0.35f, [] { return renderSoundtrack(); }},
      {"pop.ogg", kPopFrames, false, 0.4f, renderPop},
      {"ding.ogg", kDingFrames, false, 0.4f, renderDing},
      {"click.ogg", kClickFrames, false, 0.4f, renderClick},
      {"sparkle.ogg", kSparkleFrames, false, 0.4f, renderSparkle},
  };
  return kSounds;
}

}  // namespace synth
