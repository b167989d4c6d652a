// Writing a library and reading it back gives the same library, decoded as the runtime uses it.
#include <gtest/gtest.h>

#include <algorithm>

#include "SampleLibrary.hpp"
#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

namespace {

// Uses EXPECT throughout, so one run reports each field that differs instead of stopping at the
// first.
void expectSamePlacement(const rt::Placement& a, const rt::Placement& b) {
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.ref, b.ref);
    EXPECT_EQ(a.name, b.name);
    EXPECT_TRUE(a.samePlace(b)) << a.x << "," << a.y << " vs " << b.x << "," << b.y;
}

// Checks the library field by field first, so that a failure names the part that was lost, and
// only then compares whole packages byte for byte.
TEST(PackageRoundTrip, ReadsBackWhatWasWritten) {
    rt::Library lib = sample::library();
    std::vector<std::uint8_t> bytes = packaging::writePackage(lib);
    std::shared_ptr<rt::Library> back = rt::readPackage(bytes, "fixture.tdm");

    EXPECT_EQ(back->moduleName, "fixture");
    EXPECT_EQ(back->mainSymbol, "Main");
    // The counts are asserted, here and for sounds, symbols, frames and children, because the
    // lines after them index by the expected count and would run past the end of a shorter vector.
    ASSERT_EQ(back->images.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back->images[i].name, lib.images[i].name);
        EXPECT_EQ(back->images[i].bounds, lib.images[i].bounds);
        EXPECT_EQ(back->images[i].png1x, lib.images[i].png1x);
        EXPECT_EQ(back->images[i].png2x, lib.images[i].png2x);
    }
    ASSERT_EQ(back->sounds.size(), 2u);
    EXPECT_EQ(back->sounds[1].name, "Chord");
    EXPECT_EQ(back->sounds[1].ogg, lib.sounds[1].ogg);

    ASSERT_EQ(back->symbols.size(), 3u);
    for (std::size_t s = 0; s < 3; ++s) {
        const rt::SymbolDef &want = lib.symbols[s], &got = back->symbols[s];
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.className, want.className);
        EXPECT_EQ(got.labels, want.labels);
        ASSERT_EQ(got.frames.size(), want.frames.size()) << want.name;
        for (std::size_t f = 0; f < want.frames.size(); ++f) {
            EXPECT_EQ(got.frames[f].sounds, want.frames[f].sounds);
            ASSERT_EQ(got.frames[f].children.size(), want.frames[f].children.size());
            for (std::size_t c = 0; c < want.frames[f].children.size(); ++c)
                expectSamePlacement(got.frames[f].children[c], want.frames[f].children[c]);
        }
    }
    // The lookups work without a call to index(), so reading leaves them ready. An index is the
    // position in the library's vector: Btn is the third symbol, hence 2, and an unknown name
    // gives -1.
    EXPECT_EQ(back->symbolIndex("Btn"), 2);
    EXPECT_EQ(back->soundIndex("Chord"), 1);
    EXPECT_EQ(back->imageIndex("b/c"), 1);
    EXPECT_EQ(back->symbolIndex("Nope"), -1);

    // Writing what was read gives the same bytes: nothing is lost or reordered.
    EXPECT_EQ(packaging::writePackage(*back), bytes);
    // The table size takes in everything ahead of the picture and sound data, header included.
    // Subtracting the sum of all PNG and Ogg sizes gives the same number only if that data is
    // stored unchanged, with no padding and no sharing between equal entries.
    EXPECT_EQ(rt::packageTableSize(bytes), bytes.size() - [&] {
        std::size_t blobs = 0;
        for (auto& im : lib.images) blobs += im.png1x.size() + im.png2x.size();
        for (auto& s : lib.sounds) blobs += s.ogg.size();
        return blobs;
    }());
}

// With no pictures or sounds there is no data after the table, so the table size is the size of
// the whole package.
TEST(PackageRoundTrip, EmptyLibraryAndHeaderOnlyInput) {
    rt::Library empty;
    empty.moduleName = "none";
    auto bytes = packaging::writePackage(empty);
    auto back = rt::readPackage(bytes, "none.tdm");
    EXPECT_TRUE(back->mainSymbol.empty());
    EXPECT_TRUE(back->symbols.empty());
    EXPECT_EQ(rt::packageTableSize(bytes), bytes.size());
    // One byte less than a header, or bytes that are no package, give 0 and not an exception, so a
    // caller has to treat 0 as "no table size known".
    EXPECT_EQ(rt::packageTableSize(std::span(bytes).first(rt::kPackageHeaderSize - 1)), 0u);
    std::vector<std::uint8_t> notPackage(32, 'x');
    EXPECT_EQ(rt::packageTableSize(notPackage), 0u);
}

// The order of the checks matters: samples() starts the decoding and pcm() completes it, so the
// undecoded state has to be tested before the first and the partly decoded state before the
// second.
TEST(PackageRoundTrip, SoundsAreDecodedAsTheyPlayAndMonoIsWidened) {
    auto lib = rt::readPackage(packaging::writePackage(sample::library()), "fixture.tdm");
    const rt::SoundDef& beep = lib->sounds[0];
    EXPECT_FALSE(beep.decoded) << "the length is known without decoding";
    EXPECT_EQ(beep.frameCount(), 4410u);
    // Asks for 100 sample frames. The output is interleaved stereo even for this mono sound, so
    // that is 200 values, and the whole sound is 4410 * 2 = 8820.
    const std::int16_t* start = beep.samples(100);
    ASSERT_TRUE(start && beep.decoded);
    EXPECT_LT(beep.decoded->size(), 4410u * 2) << "decoded as far as asked, not the whole";
    EXPECT_GE(beep.decoded->size(), 100u * 2);
    // Copied before pcm() decodes further, so that the comparison below does not depend on the
    // pointer staying valid while the decoded data grows.
    const std::vector<std::int16_t> head(start, start + 200);
    const auto& pcm = beep.pcm();
    ASSERT_EQ(pcm.size(), 4410u * 2);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), pcm.begin())) << "decoding on continues the same stream";
    bool loud = false;
    // Steps by two because values i and i + 1 are the left and right of one frame; a widened mono
    // sound has both equal.
    for (std::size_t i = 0; i < pcm.size(); i += 2) {
        ASSERT_EQ(pcm[i], pcm[i + 1]) << "frame " << i / 2;
        // An amplitude of 0.5 peaks near 16384 in 16-bit samples. The limit of 8000 is about half
        // of that, which leaves room for the inexactness of lossy coding.
        loud = loud || std::abs(pcm[i]) > 8000;
    }
    EXPECT_TRUE(loud) << "a 0.5 amplitude tone, not silence";
    // Chord is stereo, yet its length is 2205 and not 4410: frames are counted, not the values of
    // each channel.
    EXPECT_EQ(lib->sounds[1].frameCount(), 2205u);
}

TEST(PackageRoundTrip, RastersArePremultipliedAndHitTestsReadAlpha) {
    auto lib = rt::readPackage(packaging::writePackage(sample::library()), "fixture.tdm");
    const rt::ImageDef& a = lib->images[0];  // bounds -2,-3 4x6; alpha 255 on the top row, 0 on the bottom one
    const rt::Raster& r1 = a.raster(1);
    ASSERT_EQ(r1.width, 4);
    ASSERT_EQ(r1.height, 6);
    // Compares addresses, not contents: a second request must return the same object. r1 is also
    // read again after raster(2), so making one density must leave the raster of the other in
    // place.
    EXPECT_EQ(&a.raster(1), &r1) << "cached";
    const rt::Raster& r2 = a.raster(2);
    EXPECT_EQ(r2.width, 8);
    EXPECT_EQ(&a.raster(7), &r2) << "densities above 2 use the 2x raster";
    EXPECT_EQ(&a.raster(0), &r1);

    // Row 3 of 6: alpha 255 - 255*3/5 = 102; red 200 premultiplied to 80.
    std::size_t at = (3 * 4 + 0) * 4;
    // Row 3, column 0 is pixel 12 of a picture 4 wide, so its red is at byte 48 and its alpha at
    // byte 51.
    EXPECT_EQ(r1.rgba[at + 3], 102);
    // Adding 127 before the division rounds to the nearest value; here 200 * 102 = 20400 divides
    // by 255 to exactly 80.
    EXPECT_EQ(r1.rgba[at + 0], (200 * 102 + 127) / 255);

    // Points are in the picture's own coordinates, so the bounds' origin is subtracted first:
    // (1.9, 0.5) becomes (3.9, 3.5), which is pixel (3, 3).
    EXPECT_EQ(a.alphaAt(-2, -3), 255);      // top-left pixel
    EXPECT_EQ(a.alphaAt(1.9, 0.5), 102);    // pixel (3, 3)
    EXPECT_EQ(a.alphaAt(0, 2.5), 0);        // bottom row is transparent
    // Just left of the edge, -2.01 + 2 is -0.01, which would truncate to column 0 and read the
    // opaque top-left pixel. The right edge, x = 2, already counts as outside.
    EXPECT_EQ(a.alphaAt(-2.01, -3), 0);     // outside the bounds
    EXPECT_EQ(a.alphaAt(2, 0), 0);
}

// A package made for one screen density carries that density only; it draws and hit-tests
// from what it has. A picture lacking a density its package promises is refused.
TEST(PackageRoundTrip, APackageOfOneDensityDrawsAndHitTestsFromIt) {
    for (int kept : {1, 2}) {
        SCOPED_TRACE(std::to_string(kept) + "x only");
        rt::Library source = sample::library();
        // The density is cleared in every picture, since a package in which only some pictures
        // have it is refused, as the end of this test shows.
        for (rt::ImageDef& im : source.images) (kept == 1 ? im.png2x : im.png1x).clear();
        auto lib = rt::readPackage(packaging::writePackage(source), "fixture.tdm");
        const rt::ImageDef& a = lib->images[0];  // bounds -2,-3 4x6
        // Both requests give the same object: the density that is missing is answered with the one
        // present, unscaled, so the width is 4 or 8 whichever was asked for.
        EXPECT_EQ(&a.raster(1), &a.raster(2));
        EXPECT_EQ(a.raster(1).width, 4 * kept);
        EXPECT_EQ(a.alphaAt(-2, -3), 255);
        // The point lies 3.5 units below the top, which is row 3 of 6 at 1x and row 7 of 12 at 2x.
        // The two gradients differ slightly there: 255 * 7 / 11 is 162 in whole numbers, leaving
        // 93.
        EXPECT_EQ(a.alphaAt(1.9, 0.5), kept == 1 ? 102 : 93);  // 2x row 7 of 12: 255 - 255*7/11
        EXPECT_EQ(a.alphaAt(0, 2.9), 0);
        EXPECT_EQ(a.alphaAt(2, 0), 0);
    }
    rt::Library mixed = sample::library();
    // The refusal comes from the reader, whose message starts with the file name passed to it.
    mixed.images[0].png1x.clear();  // "a" lacks the 1x that "b/c" has
    try {
        rt::readPackage(packaging::writePackage(mixed), "fixture.tdm");
        ADD_FAILURE() << "read without error";
    } catch (const rt::PackageError& e) {
        EXPECT_STREQ(e.what(), "fixture.tdm: picture a: 1x PNG missing");
    }
}

// A packed table reads to the very library that the plain one gives, and is smaller.
TEST(PackageRoundTrip, APackedTableReadsLikeThePlainOne) {
    const rt::Library source = sample::library();
    std::vector<std::uint8_t> plain = packaging::writePackage(source), packed = packaging::writePackage(source, {true});
    EXPECT_LT(packed.size(), plain.size());
    auto a = rt::readPackage(plain, "plain.tdm"), b = rt::readPackage(packed, "packed.tdm");
    // Both libraries are written again in the plain form, so equal bytes stand for equal content
    // without a comparison of each field.
    EXPECT_EQ(packaging::writePackage(*a), packaging::writePackage(*b));
    // Packing has to be repeatable as well: the same library packed twice gives identical bytes.
    EXPECT_EQ(packaging::writePackage(*b, {true}), packed);
    // The plain package's size less its table is the size of the data, which packing leaves alone.
    // With 1000 bytes and a table of 400, the data is 600, and a packed file of 800 must report
    // 200.
    EXPECT_EQ(rt::packageTableSize(packed), packed.size() - (plain.size() - rt::packageTableSize(plain)))
        << "the data follows the packed table";
}

// Packages of the versions before the checksum still read, without one: the first version
// (no densities field: both densities), the second, and the third with its table packed.
TEST(PackageRoundTrip, PackagesOfTheUncheckedVersionsStillRead) {
    // The older files are made from a current one by cutting out the fields they did not have.
    // Only version 3 is packed, so the table of version 1 can be walked as plain bytes.
    for (std::uint32_t version : {1u, 2u, 3u}) {
        SCOPED_TRACE("version " + std::to_string(version));
        std::vector<std::uint8_t> b = packaging::writePackage(sample::library(), {.packTable = version == 3});
        auto u32 = [&](std::size_t at) {
            return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                   std::uint32_t(b[at + 3]) << 24;
        };
        auto put = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
        };
        // Removes n bytes and lowers the two header sizes at offsets 8 and 12 by the same n; the
        // one at 12 is the size of the whole file, and the reader refuses a file that disagrees
        // with it.
        auto cut = [&](std::size_t at, std::size_t n) {
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            put(8, u32(8) - std::uint32_t(n));
            put(12, u32(12) - std::uint32_t(n));
        };
        // Walks the string table to find the densities field: a count, then for each string a
        // 4-byte length and its bytes, so "Main" takes 8. This has to come before the checksum is
        // cut, because the walk starts at the current header size.
        if (version == 1) {
            std::size_t pos = rt::kPackageHeaderSize, strings = u32(pos);
            pos += 4;
            for (std::size_t i = 0; i < strings; ++i) pos += 4 + u32(pos);
            std::size_t densities = pos + 8;  // after the module and main symbol names
            // Guards the walk: if the layout of the table changes, the test stops here instead of
            // cutting four unrelated bytes.
            ASSERT_EQ(u32(densities), rt::kDensity1x | rt::kDensity2x);
            cut(densities, 4);
        }
        // The older header ends where the checksum begins, so everything from there to the current
        // header size goes and the table moves up.
        cut(rt::kChecksumOffset, rt::kPackageHeaderSize - rt::kChecksumOffset);
        put(4, version);
        auto lib = rt::readPackage(b, "old.tdm");
        ASSERT_EQ(lib->images.size(), 2u);
        EXPECT_EQ(lib->images[0].raster(1).width, 4);
        EXPECT_EQ(lib->images[0].raster(2).width, 8);
        // Written again, each old package becomes the current form of the sample, which also shows
        // that version 1 was taken to have both densities.
        EXPECT_EQ(packaging::writePackage(*lib), packaging::writePackage(sample::library()));
    }
}

TEST(PackageRoundTrip, UndecodablePixelsFailOnFirstUseWithTheirName) {
    // Built by hand and not read from a package, so the error can only come from raster().
    rt::ImageDef im;
    im.name = "ui/broken";
    im.bounds = {0, 0, 4, 6};
    im.png1x = sample::png(4, 6);
    // The PNG signature and IHDR chunk take the first 33 bytes, so the size can still be read
    // while the rest breaks off.
    im.png1x.resize(60);  // header intact, pixels cut off
    EXPECT_THROW(
        {
            try {
                im.raster(1);
            } catch (const rt::PackageError& e) {
                EXPECT_NE(std::string(e.what()).find("picture ui/broken: undecodable 1x PNG"), std::string::npos) << e.what();
                // Rethrown after its text is checked, because EXPECT_THROW has to see the
                // exception itself.
                throw;
            }
        },
        rt::PackageError);
}

}  // namespace
