#pragma once

#include <cstdint>
#include <vector>

#include "Stereo.hpp"

namespace synth {

// Encodes a 44100 Hz stereo buffer as an Ogg Vorbis stream (variable bit rate, `quality` in
// libvorbisenc's -0.1..1 range). The last page carries the exact frame count as its granule
// position, so a decoder returns exactly `buffer.frames()` frames and a loop stays whole.
// `mono` encodes the mix of both channels as one, for a stream light to download.
std::vector<std::uint8_t> encodeVorbis(const StereoBuffer& buffer, float quality, int serial, bool mono = false);

}  // namespace synth
