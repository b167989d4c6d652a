#pragma once
// Small Ogg Vorbis streams made on the spot, so no binary sound fixtures are committed.

#include <cstdint>
#include <vector>

namespace testogg {

// A sine tone of `frames` sample frames; every channel carries the same tone.
std::vector<std::uint8_t> tone(long rate, int channels, int frames, double hz = 440, double amplitude = 0.5);

}  // namespace testogg
