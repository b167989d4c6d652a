// Malformed packages: every fault is one PackageError naming the file and what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>

#include "SampleLibrary.hpp"
#include "TestOgg.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/loading/Package.hpp"
#include "runtime/media/Sound.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "tools/package/PackageWriter.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns the outcome of a read into a string, so that success and failure compare alike. Only
// PackageError is caught; an exception of another type escapes and fails the test.
std::string readError(const Bytes& bytes) {
    try {
        rt::readPackage(bytes, "fixture.tdm");
    } catch (const rt::PackageError& e) {
        return e.what();
    }
    return "(read without error)";
}

// Little-endian, with no bounds check: the caller must know that four bytes exist at `at`. Each
// byte is widened before its shift so that the top one cannot overflow a signed int.
std::uint32_t getU32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
}
void putU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
// A package changed on purpose, with its checksum made to agree again, so that the reader
// goes on to the check the change is meant for.
Bytes resealed(Bytes b) {
    // `b` is a copy, so the caller's bytes stay as they were. Sealing has to cope with an empty
    // buffer, which the "empty file" case passes in.
    packaging::sealPackage(b);
    return b;
}

// Where each table section starts (at its count), found by walking the layout documented in
// PackageFormat.hpp independently of the reader.
struct Layout {
    // `module` is the exception: it is a single record with no count in front. `end` is one past
    // the last byte of the table.
    std::size_t strings, module, images, sounds, symbols, frames, placements, frameSounds, labels, end;
};
// Expects an intact package whose table is not packed, since counts and lengths are followed as
// they stand.
Layout layoutOf(const Bytes& b) {
    Layout l{};
    std::size_t pos = rt::kPackageHeaderSize;
    l.strings = pos;
    std::uint32_t n = getU32(b, pos);
    pos += 4;
    // A string is a 4-byte length followed by that many bytes.
    for (std::uint32_t i = 0; i < n; ++i) pos += 4 + getU32(b, pos);
    l.module = pos;
    // The word at 4 is the format version. The module record holds the refs of the module name
    // (+0) and the main symbol (+4), then, from version 2, the densities (+8).
    pos += getU32(b, 4) >= 2 ? 12 : 8;  // version 2 adds the picture densities
    // Notes where the section starts, then steps over its count and records. `pos` is shared by
    // reference, so the calls below must follow the order of the file.
    auto section = [&](std::size_t& at, std::size_t record) {
        at = pos;
        pos += 4 + std::size_t(getU32(b, pos)) * record;
    };
    // 52 bytes: a name ref, four 8-byte bounds from +4, and 16 bytes from +36 that locate the
    // picture data (4 + 32 + 16).
    section(l.images, 52);
    section(l.sounds, 12);
    // 17 bytes: the kind is the single byte at +4, the frame count is at +9 and the label count at
    // +13.
    section(l.symbols, 17);
    section(l.frames, 8);
    // 61 bytes: kind at +4, instance name ref at +9, then doubles from +13, which leaves room for
    // six (13 + 48).
    section(l.placements, 61);
    section(l.frameSounds, 4);
    section(l.labels, 8);
    l.end = pos;
    return l;
}

TEST(PackageCorruption, LayoutWalkMatchesTheHeader) {
    Bytes b = packaging::writePackage(sample::library());
    // The words at 8 and 12 are the table size, counted from the start of the file, and the file
    // size. If a record changes its size and layoutOf does not follow, this fails first, before
    // the offsets used below silently point at other fields.
    EXPECT_EQ(layoutOf(b).end, getU32(b, 8));
    EXPECT_EQ(getU32(b, 12), b.size());
}

// Faults in the bytes themselves, in packages re-sealed after the change (unsealed, each is a
// checksum mismatch). Offsets into a record: see PackageFormat.hpp.
TEST(PackageCorruption, ByteFaultsAreRejectedWithTheirMessage) {
    const Bytes good = packaging::writePackage(sample::library());
    const Layout L = layoutOf(good);
    // Adding 4 skips the section's count, which gives the offset of its first record.
    const std::size_t placement0 = L.placements + 4, symbol0 = L.symbols + 4, image0 = L.images + 4;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> corrupt;
        std::string message;
    };
    // The returned closure captures by value, because the parameters are gone by the time a case
    // runs it.
    auto u32At = [](std::size_t at, std::uint32_t v) { return [=](Bytes& b) { putU32(b, at, v); }; };
    auto f64At = [](std::size_t at, double v) {
        return [=](Bytes& b) {
            // A double is stored as its 64 bits, low word first, which makes it little-endian like
            // the integers.
            auto bits = std::bit_cast<std::uint64_t>(v);
            putU32(b, at, std::uint32_t(bits));
            putU32(b, at + 4, std::uint32_t(bits >> 32));
        };
    };
    // Even for the 4-byte records of the frame sound table this count would need 1 GiB, far more
    // than the file holds. The expected result is a truncation error, not an attempt to allocate
    // that much.
    const std::uint32_t huge = 0x10000000;
    // The cases lean on the totals of the sample library: 8 frames, 10 placements, 2 frame sounds
    // and 2 labels. Raising Main's frame count from 3 to 4 makes the symbols claim 9 frames
    // against a table of 8; raising the first frame's placements from 2 to 3 makes 11 against 10.
    // Changing the sample library means updating these numbers.
    const Case cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }, "truncated header"},
        {"not a package at all", [](Bytes& b) { b.assign(40, 'x'); }, "not a module package"},
        {"newer version", u32At(4, 6), "format version 6, expected 1 to 5"},
        {"version 0", u32At(4, 0), "format version 0, expected 1 to 5"},
        {"no densities", u32At(L.module + 8, 0), "unknown picture densities 0"},
        {"unknown density", u32At(L.module + 8, 4 | rt::kDensity1x), "unknown picture densities 5"},
        {"1x pictures in a 2x package", u32At(L.module + 8, rt::kDensity2x),
         "picture a: 1x PNG in a package without 1x pictures"},
        {"table size inside the header", u32At(8, 3), "table size 3 too small"},
        {"file size below table size", u32At(12, 20), "file size 20 is less than the table size"},
        {"file size one short", [](Bytes& b) { putU32(b, 12, getU32(b, 12) - 1); }, "sound data (Chord) lies outside the file"},
        {"file size one long", [](Bytes& b) { putU32(b, 12, getU32(b, 12) + 1); },
         "truncated file (" + std::to_string(good.size()) + " of " + std::to_string(good.size() + 1) + " bytes)"},
        {"trailing byte", [](Bytes& b) { b.push_back(0); }, "unexpected data after the end of the package (1 bytes)"},
        {"table size too large", [](Bytes& b) { putU32(b, 8, getU32(b, 8) + 4); }, "4 stray bytes at the end of the table"},
        {"string count too big", u32At(L.strings, 0xffffffffu), "truncated string table"},
        {"string too long", u32At(L.strings + 4, 300), "string 0 longer than 255 bytes"},
        {"module name ref", u32At(L.module, 9999), "module name: string ref 9999 out of range"},
        {"main symbol ref", u32At(L.module + 4, 9999), "main symbol: string ref 9999 out of range"},
        {"image count too big", u32At(L.images, huge), "truncated image table"},
        {"sound count too big", u32At(L.sounds, huge), "truncated sound table"},
        {"symbol count too big", u32At(L.symbols, huge), "truncated symbol table"},
        {"frame count too big", u32At(L.frames, huge), "truncated frame table"},
        {"placement count too big", u32At(L.placements, huge), "truncated placement table"},
        {"frame sound count too big", u32At(L.frameSounds, huge), "truncated frame sound table"},
        {"label count too big", u32At(L.labels, huge), "truncated label table"},
        {"picture name ref", u32At(image0, 777), "picture name: string ref 777 out of range"},
        {"picture width zero", f64At(image0 + 4 + 16, 0), "picture a: bad bounds"},
        {"picture x not a number", f64At(image0 + 4, std::nan("")), "picture a: bad bounds"},
        {"picture wider than allowed", f64At(image0 + 4 + 16, 5000), "picture a: bad bounds"},
        {"picture data outside", u32At(image0 + 36, 0x7fffffff), "picture data (a) lies outside the file"},
        {"symbol kind", [&](Bytes& b) { b[symbol0 + 4] = 9; }, "symbol Main: unknown kind 9"},
        {"symbol frames disagree", [&](Bytes& b) { putU32(b, symbol0 + 9, 4); }, "symbols have 9 frames, frame table 8"},
        {"frame placements disagree", u32At(L.frames + 4, 3), "frames have 11 placements, placement table 10"},
        {"frame sounds disagree", u32At(L.frames + 4 + 4, 1), "frames start 3 sounds, frame sound table 2"},
        {"symbol labels disagree", [&](Bytes& b) { putU32(b, symbol0 + 13, 1); }, "symbols have 1 labels, label table 2"},
        {"placement kind", [&](Bytes& b) { b[placement0 + 4] = 7; }, "symbol Main frame 1: unknown child kind 7"},
        {"placement not finite", f64At(placement0 + 13, INFINITY), "symbol Main frame 1: non-finite placement"},
        {"placement name ref", u32At(placement0 + 9, 4242), "symbol Main frame 1 instance name: string ref 4242 out of range"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that faults do not add up and the offsets in `L` still
        // hold.
        Bytes b = good;
        c.corrupt(b);
        EXPECT_EQ(readError(resealed(b)), "fixture.tdm: " + c.message) << c.what;
    }
}

// A packed table (version 5): its unpacked size is bounded and must match the stream exactly,
// and a damaged stream is one error like any other fault.
TEST(PackageCorruption, PackedTableFaultsAreRejectedWithTheirMessage) {
    const Bytes good = packaging::writePackage(sample::library(), {.packTable = true});
    // The offsets below are right only for a packed table, so a package written in another version
    // ends the test here.
    ASSERT_EQ(getU32(good, 4), 5u);
    // The unpacked size is the first word after the header; the packed stream follows it.
    const std::uint32_t unpacked = getU32(good, rt::kPackageHeaderSize);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> corrupt;
        std::string message;
    };
    // The garbled case starts 6 bytes after the header, so the 4-byte size and the first two bytes
    // of the stream survive. In "no room for the size" the stated table ends 2 bytes after the
    // header, half way through the size word.
    const Case cases[] = {
        {"unpacked size beyond the limit", [](Bytes& b) { putU32(b, rt::kPackageHeaderSize, rt::kMaxUnpackedTable + 1); },
         "unpacked table of " + std::to_string(rt::kMaxUnpackedTable + 1) + " bytes, at most " +
             std::to_string(rt::kMaxUnpackedTable)},
        {"stream shorter than stated", [&](Bytes& b) { putU32(b, rt::kPackageHeaderSize, unpacked + 1); },
         "packed table unpacks to " + std::to_string(unpacked) + " bytes, not " + std::to_string(unpacked + 1)},
        {"stream longer than stated", [&](Bytes& b) { putU32(b, rt::kPackageHeaderSize, unpacked - 1); },
         "packed table unpacks to more bytes, not " + std::to_string(unpacked - 1)},
        {"garbled stream", [](Bytes& b) { std::fill_n(b.begin() + rt::kPackageHeaderSize + 6, 18, 0xff); }, "damaged packed table"},
        {"no room for the size", [](Bytes& b) { putU32(b, 8, rt::kPackageHeaderSize + 2); }, "truncated packed table"},
        {"cut inside the table", [](Bytes& b) { b.resize(rt::kPackageHeaderSize + 30); }, "truncated packed table"},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        c.corrupt(b);
        EXPECT_EQ(readError(resealed(b)), "fixture.tdm: " + c.message) << c.what;
    }
}

// Pages begin with the text "OggS", so its last occurrence is taken as the start of the last page.
// The string is built from iterators, which keeps zero bytes in it.
std::size_t lastOggPage(const Bytes& ogg) {
    std::string text(ogg.begin(), ogg.end());
    return text.rfind("OggS");
}

// Redoes the CRC of the Ogg page at `page`, so that only what a test changed in it is wrong.
void redoPageCrc(Bytes& ogg, std::size_t page) {
    // An Ogg page has 27 fixed bytes, the last of which (+26) is the number of segments. One
    // length byte per segment follows, and their sum is the size of the body.
    std::size_t segments = ogg[page + 26], size = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) size += ogg[page + 27 + i];
    // The checksum covers its own field as zeros, so the field must be cleared before the sum is
    // taken.
    putU32(ogg, page + 22, 0);
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= std::uint32_t(ogg[page + i]) << 24;
        // The Ogg CRC works from the highest bit down, starts at zero and has no final inversion,
        // so the common reflected CRC-32 would not match.
        for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    putU32(ogg, page + 22, crc);
}

// The stream with the comment header's vendor length replaced. The comment packet starts
// the second page.
Bytes withVendorLength(Bytes ogg, std::uint32_t length) {
    std::string text(ogg.begin(), ogg.end());
    // Searching from 4 passes over the first page's own "OggS" at 0 and lands on the second page.
    std::size_t page = text.find("OggS", 4), segments = ogg[page + 26], body = page + 27 + segments;
    // The packet opens with a type byte and the six letters "vorbis", so the vendor length sits at
    // +7.
    putU32(ogg, body + 7, length);
    redoPageCrc(ogg, page);
    return ogg;
}

// The stream with the length its last page states moved by `change` frames.
Bytes withStatedLengthMoved(Bytes ogg, std::int64_t change) {
    std::size_t page = lastOggPage(ogg);
    std::uint64_t granule = 0;
    // The granule position is 8 little-endian bytes at +6, read here from the highest byte down.
    // On the last page it states the length of the stream in frames.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | ogg[page + 6 + std::size_t(i)];
    // A negative change wraps round in unsigned arithmetic and so subtracts: 4410 with a change of
    // −1000 gives 3410.
    granule += std::uint64_t(change);
    for (std::size_t i = 0; i < 8; ++i) ogg[page + 6 + i] = std::uint8_t(granule >> (8 * i));
    redoPageCrc(ogg, page);
    return ogg;
}

// Faults a writer could produce from a bad library: refs, names, frames, blobs.
TEST(PackageCorruption, ContentFaultsAreRejectedWithTheirMessage) {
    struct Case {
        const char* what;
        std::function<void(rt::Library&)> corrupt;
        std::string message;
    };
    // Both indices count from 0, while messages and labels count frames from 1: frame(l, 0, 1) is
    // "symbol Main frame 2".
    auto frame = [](rt::Library& l, int symbol, int f) -> rt::FrameDef& { return l.symbols[symbol].frames[f]; };
    // The bad refs are the first index past the end: 2 with two pictures or two sounds, 3 with
    // three symbols. Labels may lie on frames 1 to 3 of Main, so 0 and 4 are tried. "symbol inside
    // itself" places Main in Sub, which Main already contains. The stated-length case adds 600 ×
    // 44100 frames to Beep's own 4410, which takes that one sound over the limit although little
    // audio is really there.
    const Case cases[] = {
        {"picture ref", [&](rt::Library& l) { frame(l, 0, 0).children[0].ref = 2; }, "symbol Main frame 1: picture ref 2 out of range"},
        {"symbol ref", [&](rt::Library& l) { frame(l, 0, 1).children[1].ref = 3; }, "symbol Main frame 2: symbol ref 3 out of range"},
        {"sound ref", [&](rt::Library& l) { frame(l, 0, 1).sounds[1] = 2; }, "symbol Main frame 2: sound ref 2 out of range"},
        {"key twice", [&](rt::Library& l) { frame(l, 0, 0).children[1].key = 1; }, "symbol Main frame 1: key 1 placed twice"},
        {"label frame 0", [](rt::Library& l) { l.symbols[0].labels[0].second = 0; }, "symbol Main: label start on frame 0 of 3"},
        {"label after the end", [](rt::Library& l) { l.symbols[0].labels[1].second = 4; }, "symbol Main: label end on frame 4 of 3"},
        {"label twice", [](rt::Library& l) { l.symbols[0].labels[1].first = "start"; }, "symbol Main has two labels start"},
        {"empty label", [](rt::Library& l) { l.symbols[0].labels[1].first = ""; }, "symbol Main has an empty label"},
        {"main symbol missing", [](rt::Library& l) { l.mainSymbol = "Gone"; }, "main symbol Gone does not exist"},
        {"main symbol a button", [](rt::Library& l) { l.mainSymbol = "Btn"; }, "main symbol Btn is not a clip"},
        {"pictures share a name", [](rt::Library& l) { l.images[1].name = "a"; }, "two pictures named a"},
        {"sounds share a name", [](rt::Library& l) { l.sounds[1].name = "Beep"; }, "two sounds named Beep"},
        {"symbols share a name", [](rt::Library& l) { l.symbols[2].name = "Sub"; }, "two symbols named Sub"},
        {"symbol without a name", [](rt::Library& l) { l.symbols[1].name = ""; }, "symbol has an empty name"},
        {"button with 5 frames", [](rt::Library& l) { l.symbols[2].frames.resize(5); }, "button Btn has 5 frames, at most 4"},
        {"symbol inside itself",
         [](rt::Library& l) { l.symbols[1].frames[0].children.push_back({2, rt::Placement::Kind::Symbol, 0, "", 0, 0, 1, 1, 0, 1}); },
         "symbol Main contains itself"},
        {"missing 2x PNG", [](rt::Library& l) { l.images[1].png2x.clear(); }, "picture b/c: 2x PNG missing"},
        {"garbage instead of PNG", [](rt::Library& l) { l.images[0].png1x = {1, 2, 3, 4, 5, 6, 7, 8, 9}; }, "picture a: 1x data is not a PNG"},
        {"PNG header cut", [](rt::Library& l) { l.images[0].png1x.resize(12); }, "picture a: 1x data is not a PNG"},
        {"2x PNG at 1x size", [](rt::Library& l) { l.images[0].png2x = sample::png(4, 6); },
         "picture a: 2x PNG is 4x6 pixels for bounds 4x6"},
        {"garbage instead of Ogg", [](rt::Library& l) { l.sounds[0].ogg = {'O', 'g', 'g', 'S', 0, 0}; }, "sound Beep: not an Ogg Vorbis stream"},
        {"empty Ogg", [](rt::Library& l) { l.sounds[1].ogg.clear(); }, "sound Chord: not an Ogg Vorbis stream"},
        {"Ogg at 22050 Hz", [](rt::Library& l) { l.sounds[1].ogg = testogg::tone(22050, 1, 2205); }, "sound Chord: 22050 Hz, expected 44100 Hz"},
        {"Ogg cut short", [](rt::Library& l) { l.sounds[0].ogg.resize(l.sounds[0].ogg.size() - 20); },
         "sound Beep: truncated Ogg page at byte "},
        {"Ogg without its last page", [](rt::Library& l) { l.sounds[0].ogg.resize(lastOggPage(l.sounds[0].ogg)); },
         "sound Beep: truncated Ogg stream (its last page is missing)"},
        {"Ogg page damaged", [](rt::Library& l) { l.sounds[0].ogg.back() ^= 0x10; },
         "sound Beep: damaged Ogg page at byte "},
        {"Ogg comment longer than its packet", [](rt::Library& l) { l.sounds[0].ogg = withVendorLength(l.sounds[0].ogg, 0x7ffffff0); },
         "sound Beep: damaged Vorbis comment header"},
        {"Ogg with 3 channels", [](rt::Library& l) { l.sounds[0].ogg = testogg::tone(44100, 3, 2205); }, "sound Beep: 3 channels, expected 1 or 2"},
        {"Ogg stating more audio than a package holds",
         [](rt::Library& l) { l.sounds[0].ogg = withStatedLengthMoved(l.sounds[0].ogg, std::int64_t(rt::kMaxSoundSeconds * 44100)); },
         "sound Beep: more decoded audio than a package may hold (600 s in all)"},
    };
    for (const Case& c : cases) {
        rt::Library lib = sample::library();
        c.corrupt(lib);
        // writePackage runs before readError enters its try block, so the writer must let these
        // faults through: if it threw, the test would fail instead of comparing messages.
        std::string error = readError(packaging::writePackage(lib));
        // Only the start is compared, because some messages go on with details such as a byte
        // offset that depends on the encoded stream.
        EXPECT_TRUE(error.starts_with("fixture.tdm: " + c.message)) << c.what << "\n  got: " << error;
    }
}

// Streams whose pages and headers are sound but whose audio is not: the package reads, as its
// audio is decoded only as it plays, and the sound then plays silent, reported once, keeping
// the length it states (its channels end when they would have).
TEST(PackageCorruption, UndecodableAudioPlaysSilentAndIsReportedOnce) {
    auto setUpDamaged = [](Bytes ogg) {
        std::string text(ogg.begin(), ogg.end());
        // Packet type 5 marks the Vorbis set-up header. Searching backwards from it finds the page
        // that holds it.
        std::size_t setup = text.find("\x05vorbis"), page = text.rfind("OggS", setup);
        // The 7 bytes of type and "vorbis" and one byte for the number of codebooks come first,
        // hence +8.
        std::fill_n(ogg.begin() + long(setup) + 8, 8, 0);  // the first codebook's sync pattern
        // Without a matching CRC the package would already be refused on reading, and the decoder
        // would not be reached.
        redoPageCrc(ogg, page);
        return ogg;
    };
    struct Case {
        const char* what;
        std::function<Bytes(Bytes)> corrupt;
        // Frames stated after the change: 4410 + 44100 = 48510, 4410 − 1000 = 3410, and 4410 where
        // the length is left alone.
        std::size_t stated;
        std::string message;
    };
    const Case cases[] = {
        {"stating more than its audio", [](Bytes o) { return withStatedLengthMoved(o, 44100); }, 48510,
         "sound Beep: damaged Ogg stream ("},
        {"stating less than its audio", [](Bytes o) { return withStatedLengthMoved(o, -1000); }, 3410,
         "sound Beep: damaged Ogg stream (more than the 3410 frames it states)"},
        {"codec set-up damaged", setUpDamaged, 4410, "sound Beep: not an Ogg Vorbis stream"},
    };
    for (const Case& c : cases) {
        rt::Library fixture = sample::library();
        fixture.sounds[0].ogg = c.corrupt(fixture.sounds[0].ogg);
        std::shared_ptr<rt::Library> lib;
        ASSERT_NO_THROW(lib = rt::readPackage(packaging::writePackage(fixture), "fixture.tdm")) << c.what;
        EXPECT_FALSE(lib->sounds[0].decoded) << c.what << ": not decoded on reading";

        rt::LinePlatform platform;
        rt::Runtime runtime{platform, {"", 1}};
        runtime.mixer().setPullMode(true);
        rt::Sound beep(lib, 0);
        // The length is in milliseconds and comes from the stated frames, not from decoded audio:
        // 48510 frames at 44100 Hz are 1100 ms.
        EXPECT_EQ(beep.length(), double(c.stated) * 1000 / 44100) << c.what;
        auto first = beep.play();
        EXPECT_EQ(first->endSample() - first->startSample(), std::int64_t(c.stated)) << c.what;
        // A device's pulls, a second play meanwhile: whatever came out before the failure,
        // nothing comes after it.
        std::vector<std::int16_t> out(1024 * 2);
        bool reported = false;
        // Renders blocks of 1024 frames until past the stated end, so that the end of the channel
        // is covered too. The shortest case, 3410 frames, still reaches the second play at 2048.
        for (std::int64_t at = 0; at < std::int64_t(c.stated) + 2048; at += 1024) {
            if (at == 2048) beep.play();
            runtime.mixer().render(out.data(), 1024);
            bool silent = std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; });
            // `reported` is updated after this check, so the block in which decoding fails may
            // still carry sound; the blocks after it must be all zeros.
            EXPECT_TRUE(silent || !reported) << c.what << ": sound at frame " << at << " after the report";
            reported = !platform.logs().empty();
        }
        // One entry although the sound was played twice: the second play must not report the
        // failure again.
        ASSERT_EQ(platform.logs().size(), 1u) << c.what;
        const std::string& report = platform.logs()[0];
        EXPECT_TRUE(report.starts_with(c.message) && report.ends_with("; the sound plays silent")) << c.what << ": " << report;
        EXPECT_EQ(std::count(platform.lines().begin(), platform.lines().end(), "trace " + report), 1) << c.what;
        // Asking for the samples directly still throws; the silence applies to playing.
        EXPECT_THROW(lib->sounds[0].pcm(), rt::PackageError) << c.what;
    }
}

// A 1x PNG may be one pixel off its bounds (rounding of fractional bounds), no more.
TEST(PackageCorruption, PngSizeToleratesOnePixel) {
    // Picture a is 4 by 6, so widths 3 and 5 are one pixel off and pass, while 2 and 6 are two off
    // and fail. The height is kept exact.
    for (auto [w, ok] : {std::pair{3, true}, {5, true}, {2, false}, {6, false}}) {
        rt::Library lib = sample::library();
        lib.images[0].png1x = sample::png(w, 6);
        std::string error = readError(packaging::writePackage(lib));
        EXPECT_EQ(error == "(read without error)", ok) << w << ": " << error;
    }
}

TEST(PackageCorruption, NestingDeeperThanTheLimitIsRefused) {
    auto chain = [](int depth) {
        rt::Library lib;
        lib.moduleName = "deep";
        for (int i = 0; i < depth; ++i) {
            rt::SymbolDef s;
            s.name = "S" + std::to_string(i);
            s.frames.resize(1);
            // Each symbol places the next one by index, before that one has been added; the last
            // places nothing. A chain of `depth` symbols is therefore `depth` levels deep.
            if (i + 1 < depth) s.frames[0].children = {{1, rt::Placement::Kind::Symbol, std::uint32_t(i + 1), "", 0, 0, 1, 1, 0, 1}};
            lib.symbols.push_back(s);
        }
        return packaging::writePackage(lib);
    };
    EXPECT_EQ(readError(chain(rt::kMaxSymbolNesting)), "(read without error)");
    // The 64 is spelled out in the message, so changing kMaxSymbolNesting means changing this line
    // as well.
    EXPECT_EQ(readError(chain(rt::kMaxSymbolNesting + 1)), "fixture.tdm: symbol S0 nests deeper than 64 levels");
}

// Cut anywhere after its header and re-sealed, a package is refused as truncated, and the
// message names the part that was cut, in the order the parts appear in the file.
TEST(PackageCorruption, EveryTruncationNamesTheCutSection) {
    const Bytes good = packaging::writePackage(sample::library());
    const std::vector<std::string> order = {
        "truncated string table",      "truncated module table", "truncated image table",
        "truncated sound table",   "truncated symbol table",      "truncated frame table",  "truncated placement table",
        "truncated frame sound table", "truncated label table",   "truncated picture data (a)",
        "truncated picture data (b/c)", "truncated sound data (Beep)", "truncated sound data (Chord)"};
    // Moves only forward through `order`. A message naming an earlier part, or one not listed,
    // runs it off the end and fails the assertion in the loop.
    std::size_t at = 0;
    for (std::size_t cut = rt::kPackageHeaderSize; cut < good.size(); ++cut) {
        // Sealing leaves the sizes stated in the header alone, so they still describe the whole
        // package and the cut shows up as missing data.
        std::string error = readError(resealed(Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut))));
        ASSERT_TRUE(error.starts_with("fixture.tdm: ")) << cut << ": " << error;
        // 13 is the length of "fixture.tdm: ".
        std::string what = error.substr(13);
        while (at < order.size() && order[at] != what) ++at;
        ASSERT_LT(at, order.size()) << "cut at " << cut << " gave '" << what << "' out of order";
    }
    EXPECT_EQ(at, order.size() - 1) << "the last cut lies in the last sound";
}

// Any 4 bytes of the table overwritten with all ones and re-sealed: refused cleanly or read
// whole, never a crash (the sanitizer build checks the "never").
TEST(PackageCorruption, OverwrittenTableWordsNeverCrash) {
    const Bytes good = packaging::writePackage(sample::library());
    std::size_t table = rt::packageTableSize(good);
    int refused = 0;
    // Steps by one byte from offset 0, so header words are hit as well, and so are words that
    // straddle two fields.
    for (std::size_t at = 0; at + 4 <= table; ++at) {
        Bytes b = good;
        putU32(b, at, 0xffffffffu);
        packaging::sealPackage(b);
        try {
            auto lib = rt::readPackage(b, "fixture.tdm");
            // Rasters the pictures of a package that did read, inside the try, so that a
            // PackageError from their data counts as a refusal too.
            for (auto& im : lib->images) im.raster(2);
        } catch (const rt::PackageError&) {
            ++refused;
        }
    }
    // Some overwrites leave a package that still reads, so no exact count is asked for; more than
    // half refused shows that the checks are being reached.
    EXPECT_GT(refused, int(table) / 2);
}

TEST(PackageCorruption, WriterRefusesNamesTheFormatCannotHold) {
    rt::Library lib = sample::library();
    // One byte over the limit must throw and a name exactly at the limit must pass. Unlike the
    // content faults above, this one is refused by the writer itself.
    lib.symbols[1].name = std::string(rt::kMaxStringLength + 1, 'n');
    EXPECT_THROW(packaging::writePackage(lib), rt::PackageError);
    lib.symbols[1].name = std::string(rt::kMaxStringLength, 'n');
    EXPECT_NO_THROW(packaging::writePackage(lib));
}

TEST(PackageCorruption, DecodingStopsAtTheAudioLimit) {
    rt::SoundDef s;
    s.name = "Long";
    // 4410 frames in two channels are 8820 samples. The limit of 4410 below suffices, so it counts
    // frames, not samples.
    s.ogg = testogg::tone(44100, 2, 4410);
    EXPECT_THROW(s.decode(1000), rt::PackageError);
    // A failed decode must leave nothing behind, so that the sound does not pass for decoded and
    // the next call can start afresh.
    EXPECT_FALSE(s.decoded);
    // A limit equal to the length is enough; only audio beyond it is an error.
    s.decode(4410);
    EXPECT_EQ(s.frameCount(), 4410u);
}

}  // namespace
