#pragma once
// The module package file format, shared by the reader (here) and the writer (tools/package).
//
// Layout, little-endian; u32 unless stated; a string reference is an index into the string
// table, kNoString where a name may be absent:
//
//   header      "TDMP", format version, table size (header + table), file size, and from
//               version 4 a u64 checksum: XXH3-64 (xxHash) of the whole file but those 8 bytes
//   strings     count, then per string: length (at most kMaxStringLength), bytes
//   module      module name, main symbol name (or kNoString), and from version 2 the
//               densities its pictures come in (kDensity1x | kDensity2x; version 1: both)
//   images      count, then per picture: name, f64 x y width height, then offset and length of
//               the 1x PNG and of the 2x PNG (length 0 at a density the package leaves out)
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
// Version 3 is version 2 with everything between the header and the data deflated (zlib):
// after the header, the unpacked size of those sections (at most kMaxUnpackedTable), then
// the zlib stream up to the table size. Pages fetch such packages: their timelines shrink to
// a tenth. The header's table size is always where the data starts in the file.
//
// Versions 4 and 5 are versions 2 and 3 with the checksum in the header. It covers the header's
// own fields and every byte after it, so a changed, cut or lengthened file fails it, and it is
// checked before anything else of the file is read. Versions 1 to 3 are read without one.
//
// Frames follow their symbols in order (the first symbol's frames, then the next one's), and
// placements, frame sounds and labels follow their frames and symbols the same way, so the
// size of the loaded library grows with the size of the file and never faster.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace rt {

// A malformed package, or a library that does not fit the format.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint8_t kPackageMagic[4] = {'T', 'D', 'M', 'P'};
// The oldest format version still read (it has no densities field); the newest is
// Library::kFormatVersion. From kFirstCheckedVersion on, a package carries its checksum.
inline constexpr std::uint32_t kOldestPackageVersion = 1;
inline constexpr std::uint32_t kFirstCheckedVersion = 4;
// Densities a package's pictures are made at. A page fetches the package of its screen's
// density only; the desktop's packages carry both.
inline constexpr std::uint32_t kDensity1x = 1, kDensity2x = 2;
// The header of a checked package, and the shorter one of versions 1 to 3.
inline constexpr std::size_t kPackageHeaderSize = 24, kUncheckedHeaderSize = 16;
inline constexpr std::size_t kChecksumOffset = 16;
inline constexpr std::uint32_t kNoString = 0xffffffffu;
inline constexpr std::size_t kMaxStringLength = 255;
inline constexpr std::uint32_t kMaxUnpackedTable = 64u << 20;

// Fixed record sizes of the table sections.
inline constexpr std::size_t kImageRecord = 4 + 4 * 8 + 4 * 4;
inline constexpr std::size_t kSoundRecord = 4 + 4 + 4;
inline constexpr std::size_t kSymbolRecord = 4 + 1 + 4 + 4 + 4;
inline constexpr std::size_t kFrameRecord = 4 + 4;
inline constexpr std::size_t kPlacementRecord = 4 + 1 + 4 + 4 + 6 * 8;
inline constexpr std::size_t kFrameSoundRecord = 4;
inline constexpr std::size_t kLabelRecord = 4 + 4;

// Limits on what a small file may make the runtime build or decode.
inline constexpr double kMaxPictureSide = 4096;  // stage units
inline constexpr int kMaxSymbolNesting = 64;     // symbols inside symbols
inline constexpr double kMaxSoundSeconds = 600;  // decoded audio of one package in all

inline std::uint32_t getU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline std::uint64_t getU64(const std::uint8_t* p) { return getU32(p) | std::uint64_t(getU32(p + 4)) << 32; }

// The checksum of a checked package, with the magic and `version` taken for those fields (the
// reader checks the magic first; a damaged magic or version field is told by the sum agreeing
// with them mended). `file` holds at least kPackageHeaderSize bytes.
std::uint64_t packageChecksum(std::span<const std::uint8_t> file, std::uint32_t version);

}  // namespace rt
