/*
 * Lists the game's sounds with what is needed to make each one: file name, length, loop flag,
 * encoder quality and a render function. Building the list renders nothing; a sound is computed
 * when a caller invokes its entry's function. The soundtrack is the one loop, and its length comes
 * from a call instead of a constant.
 */
#include "Catalogue.hpp"

#include "Effects.hpp"
#include "KitchenEffects.hpp"
#include "Score.hpp"
#include "Soundtrack.hpp"

namespace synth {

const std::vector<SoundEntry>& soundCatalogue() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<SoundEntry> kSounds = {
      {"soundtrack.ogg", soundtrackFrames(), true, 0.35f, [] { return renderSoundtrack(); }},
      {"pop.ogg", kPopFrames, false, 0.4f, renderPop},
      {"ding.ogg", kDingFrames, false, 0.4f, renderDing},
      {"click.ogg", kClickFrames, false, 0.4f, renderClick},
      {"sparkle.ogg", kSparkleFrames, false, 0.4f, renderSparkle},
      {"land.ogg", kLandFrames, false, 0.4f, renderLand},
      {"tick.ogg", kTickFrames, false, 0.4f, renderTick},
      {"place.ogg", kPlaceFrames, false, 0.4f, renderPlace},
      {"jingle.ogg", kJingleFrames, false, 0.4f, renderJingle},
      {"fanfare.ogg", kFanfareFrames, false, 0.4f, renderFanfare},
      {"pan.ogg", kPanFrames, false, 0.4f, renderPan},
      {"scrape.ogg", kScrapeFrames, false, 0.4f, renderScrape},
      {"creak.ogg", kCreakFrames, false, 0.4f, renderCreak},
      {"door.ogg", kDoorFrames, false, 0.4f, renderDoor},
      {"squeeze.ogg", kSqueezeFrames, false, 0.4f, renderSqueeze},
      {"clink.ogg", kClinkFrames, false, 0.4f, renderClink},
      {"rustle.ogg", kRustleFrames, false, 0.4f, renderRustle},
      {"roll.ogg", kRollFrames, false, 0.4f, renderRoll},
      {"nothere.ogg", kNotHereFrames, false, 0.4f, renderNotHere},
  };
  return kSounds;
}

}  // namespace synth
