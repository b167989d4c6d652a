/*
 * Loads a file's raw bytes and turns Ogg Vorbis bytes into interleaved 16-bit samples in memory. A
 * failed open or decode throws std::runtime_error, so a test never goes on with empty data by
 * mistake.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

// An Ogg Vorbis stream decoded the way the game decodes it.
struct Decoded {
  int channels = 0;
  int rate = 0;
  std::size_t frames = 0;
  std::vector<short> samples;  // interleaved

  // No bounds check. In a stereo stream, frame 10 of channel 1 is samples[10 * 2 + 1], which is
  // samples[21].
  short at(std::size_t frame, int channel) const { return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]; }
};

inline Decoded decodeVorbis(const std::vector<std::uint8_t>& bytes) {
  Decoded decoded;
  short* output = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &decoded.channels, &decoded.rate, &output);
  if (frames < 0 || output == nullptr) throw std::runtime_error("stb_vorbis could not decode the stream");
  decoded.frames = static_cast<std::size_t>(frames);
  decoded.samples.assign(output, output + decoded.frames * static_cast<std::size_t>(decoded.channels));
  // stb_vorbis allocates the output with malloc and leaves it to the caller, so it is freed once
  // the samples are copied.
  std::free(output);
  return decoded;
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
