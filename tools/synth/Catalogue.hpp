#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Stereo.hpp"

namespace synth {

// One sound the game ships: its file name under gen/sounds, its designed length in frames and
// whether it is played as a seamless loop.
struct SoundEntry {
  std::string file;
  std::size_t frames;
  bool loops;
  float quality;  // libvorbisenc VBR quality
  std::function<StereoBuffer()> render;
};

const std::vector<SoundEntry>& soundCatalogue();

}  // namespace synth
