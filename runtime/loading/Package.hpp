#pragma once
// Module package files: a Library in one binary file, written by the asset compiler and read by
// the loader. Every count, length and reference is checked on reading; a malformed file gives
// one PackageError that names the file and the fault, and nothing is half-loaded.
//
// Layout, little-endian; u32 unless stated; a string reference is an index into the string
// table, kNoString where a name may be absent:
//
//   header      "TDMP", format version, table size (header + table), file size
//   strings     count, then per string: length (at most kMaxStringLength), bytes
//   module      module name, main symbol name (or kNoString)
//   images      count, then per picture: name, f64 x y width height, then offset and length of
//               the 1x PNG and of the 2x PNG
//   sounds      count, then per sound: name, offset and length of its Ogg Vorbis stream
//   symbols     count, then per symbol: name, u8 kind, class name (or kNoString), frame count,
//               label count
//   frames      count, then per frame: placement count, sound count
//   placements  count, then per placement: key, u8 kind, ref, instance name (or kNoString),
//               f64 x y scaleX scaleY rotation alpha
//   frameSounds count, then per entry: sound index
//   labels      count, then per label: name, frame number (from 1)
//   data        the PNG and Ogg bytes; blob offsets count from the end of the table
//
// Frames follow their symbols in order (the first symbol's frames, then the next one's), and
// placements, frame sounds and labels follow their frames and symbols the same way, so the
// size of the loaded library grows with the size of the file and never faster.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/loading/Library.hpp"

namespace rt {

class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kPackageHeaderSize = 16;
inline constexpr std::uint32_t kNoString = 0xffffffffu;
inline constexpr std::size_t kMaxStringLength = 255;
// Limits on what a small file may make the runtime build or decode.
inline constexpr double kMaxPictureSide = 4096;         // stage units
inline constexpr int kMaxSymbolNesting = 64;            // symbols inside symbols
inline constexpr double kMaxSoundSeconds = 600;         // decoded audio of one package in all

// Reads and checks a whole package; sounds are decoded and PNG headers checked here so that
// a bad file fails on loading, not on first use. `fileName` prefixes every message.
std::shared_ptr<Library> readPackage(std::span<const std::uint8_t> bytes, const std::string& fileName);

// Serialises a library. Throws PackageError when a name or size does not fit the format; it
// does not check references (readPackage does).
std::vector<std::uint8_t> writePackage(const Library& library);

// Size of the header and the table, as the header states it; 0 while fewer than
// kPackageHeaderSize bytes are at hand or when they are not a package header.
std::size_t packageTableSize(std::span<const std::uint8_t> bytes);

}  // namespace rt
