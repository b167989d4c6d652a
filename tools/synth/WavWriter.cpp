/*
 * Builds a whole WAV file in memory, a 44-byte header followed by interleaved left and right
 * samples, and writes it to disk in one go. Each number passes through put16, which emits the low
 * byte first as RIFF requires, whatever the host's byte order.
 */
#include "WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace synth {
namespace {

void put16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Clamping first keeps loud samples from wrapping round. The scale is symmetric: 1.0 gives 32767,
// -1.0 gives -32767, and 0.5 gives 16383.5, which rounds to 16384.
std::int16_t toPcm(float x) { return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

void writeWav(const std::filesystem::path& path, const StereoBuffer& buffer, int repeats) {
  // Four bytes a frame: two channels of two bytes. A repeat count below 1 is taken as 1, here and
  // in the loop below, so header and data agree.
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(buffer.frames()) * 4u * static_cast<unsigned>(std::max(repeats, 1));
  if (dataBytes > 0xfffffff0u) throw std::invalid_argument("wav: too long");
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44.
  put32(out, static_cast<std::uint32_t>(36 + dataBytes));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, kSampleRate);
  put32(out, kSampleRate * 4);
  put16(out, 4);
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, static_cast<std::uint32_t>(dataBytes));
  for (int r = 0; r < std::max(repeats, 1); ++r) {
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
      put16(out, static_cast<std::uint16_t>(toPcm(buffer.left[i])));
      put16(out, static_cast<std::uint16_t>(toPcm(buffer.right[i])));
    }
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace synth
