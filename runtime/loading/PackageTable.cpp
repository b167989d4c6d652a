// Reading the header and the table: every count is trusted only once count x record size fits
// in what is left of the table, and the counts of one section must agree with the next.
#include <algorithm>
#include <climits>
#include <cstring>

#include <stb_image.h>

#include "runtime/loading/PackageReader.hpp"

namespace rt::package {

namespace {

// Turns the bytes of a module package into a Table of raw records, or stops with a message through
// Table::fail(). Control runs one way: the header is checked and sets the cursor, the sections are
// read in file order, and last the picture and sound ranges are held against the data area. The
// cursor pos_ and its limit end_ are shared by the small readers, which do no checking of their
// own, so need() or count() has to come before them. Packed versions swap the input for an
// unpacked copy, after which the same section code runs on it.
class TableReader {
public:
    TableReader(std::span<const std::uint8_t> bytes, const std::string& fileName) {
        t_.bytes = bytes;
        t_.file = fileName;
    }

    // One use per reader: the finished table is moved out of the member. The order matters, since
    // checkData() needs the sizes from the header and the blobs from the sections.
    Table read() {
        readHeader();
        readSections();
        checkData();
        return std::move(t_);
    }

private:
    // The subtraction is unsigned and relies on pos_ never passing end_. Comparing n with what is
    // left, instead of pos_ + n with the end, cannot overflow for a huge n.
    void need(std::size_t n, const char* section) const {
        if (end_ - pos_ < n) t_.fail(std::string("truncated ") + section);
    }
    std::uint8_t u8() { return in_[pos_++]; }
    std::uint32_t u32() {
        std::uint32_t v = getU32(in_.data() + pos_);
        pos_ += 4;
        return v;
    }
    // The low word comes first. The two reads are separate initialisers in one declaration, so
    // they run left to right.
    double f64() {
        std::uint64_t lo = u32(), hi = u32();
        std::uint64_t bits = lo | hi << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);  // std::bit_cast is missing from older libc++
        return v;
    }
    // Reads a section's record count and proves that all its records fit, so callers may resize to
    // it and read fixed-size records without further need() calls. The product is taken in 64
    // bits: 0x40000000 records of 4 bytes would wrap to 0 in 32 bits and pass.
    std::uint32_t count(const char* section, std::size_t recordSize) {
        need(4, section);
        std::uint32_t n = u32();
        if (std::uint64_t(n) * recordSize > end_ - pos_) t_.fail(std::string("truncated ") + section);
        return n;
    }
    // A section's count must be the sum that the sections before it give.
    void agree(std::uint64_t sum, std::size_t count, const char* owners, const char* items, const char* section) const {
        // Two symbols with 3 and 2 frames, for example, need a frame table of exactly 5. The sums
        // are 64-bit, so many large 32-bit counts cannot wrap round to a matching value.
        if (sum != count)
            t_.fail(std::string(owners) + " " + std::to_string(sum) + " " + items + ", " + section + " " + std::to_string(count));
    }

    void readHeader() {
        const auto& bytes = t_.bytes;
        if (bytes.size() < kUncheckedHeaderSize) t_.fail("truncated header");
        const bool magic = std::equal(kPackageMagic, kPackageMagic + 4, bytes.begin());
        version_ = getU32(&bytes[4]);
        const bool checked = version_ >= kFirstCheckedVersion;
        // Comes before the plain messages below, so that a damaged field is reported as damage and
        // not as a foreign file or an unknown version. When no checksum agrees the call returns
        // and those messages apply.
        if (!magic || !checked || version_ > Library::kFormatVersion) refuseDamagedHeader();
        if (!magic) t_.fail("not a module package");
        if (version_ < kOldestPackageVersion || version_ > Library::kFormatVersion)
            t_.fail("format version " + std::to_string(version_) + ", expected " + std::to_string(kOldestPackageVersion) +
                    " to " + std::to_string(Library::kFormatVersion));
        if (checked) checkSum();
        const std::size_t headerSize = checked ? kPackageHeaderSize : kUncheckedHeaderSize;
        t_.tableSize = getU32(&bytes[8]);
        t_.fileSize = getU32(&bytes[12]);
        // The table size counts the header too. This check, with the size checks above, gives pos_
        // <= end_ at the start, which need() depends on.
        if (t_.tableSize < headerSize) t_.fail("table size " + std::to_string(t_.tableSize) + " too small");
        if (t_.fileSize < t_.tableSize)
            t_.fail("file size " + std::to_string(t_.fileSize) + " is less than the table size");
        in_ = bytes;
        pos_ = headerSize;
        // Reading stops at the bytes really present, while sectionsEnd_ keeps the stated end. In a
        // cut file need() therefore reports the section where the data ran out.
        end_ = std::min<std::size_t>(t_.tableSize, bytes.size());
        sectionsEnd_ = t_.tableSize;
        if (version_ == 3 || version_ == 5) unpack(headerSize);
    }

    // The whole file against its checksum, before anything else of it is trusted. A file of
    // another size than its header states is most often a cut download: the message gives both.
    void checkSum() const {
        const auto& bytes = t_.bytes;
        // The size test comes first because the stored checksum can only be read from a file that
        // holds the full checked header.
        if (bytes.size() >= kPackageHeaderSize && packageChecksum(bytes, version_) == getU64(&bytes[kChecksumOffset]))
            return;
        std::uint32_t stated = getU32(&bytes[12]);
        if (bytes.size() != stated)
            t_.fail("damaged package: " + std::to_string(bytes.size()) + " bytes, its header says " +
                    std::to_string(stated));
        if (bytes.size() < kPackageHeaderSize) t_.fail("truncated header");
        t_.fail("damaged package: checksum mismatch");
    }

    // A checked package whose magic or version field was damaged would not reach its checksum:
    // when the sum agrees with the magic and a checked version in those fields, they are what
    // was damaged.
    void refuseDamagedHeader() const {
        const auto& bytes = t_.bytes;
        if (bytes.size() < kPackageHeaderSize) return;
        for (std::uint32_t v = kFirstCheckedVersion; v <= Library::kFormatVersion; ++v)
            if (packageChecksum(bytes, v) == getU64(&bytes[kChecksumOffset]))
                t_.fail("damaged package: checksum mismatch");
    }

    // Versions 3 and 5 keep their sections deflated after the header: they are read from a copy
    // unpacked to exactly the size it states, which is bounded before anything is unpacked.
    void unpack(std::size_t headerSize) {
        need(4, "packed table");
        std::uint32_t size = u32();
        if (size > kMaxUnpackedTable)
            t_.fail("unpacked table of " + std::to_string(size) + " bytes, at most " + std::to_string(kMaxUnpackedTable));
        std::size_t packed = end_ - pos_;
        // end_ was clipped to the bytes present, so a cut stream is refused here by name before it
        // reaches the decoder.
        if (t_.bytes.size() < t_.tableSize) t_.fail("truncated packed table");
        unpacked_.assign(headerSize + std::size_t(size) + 1, 0);  // one more: a longer stream shows
        // With the header copied in front, the sections start at headerSize in the copy just as in
        // an unpacked file.
        std::copy_n(t_.bytes.begin(), headerSize, unpacked_.begin());
        // The decoder takes int lengths and gives -1 on failure. For a stated size of 100 it gets
        // room for 101: 101 bytes back means "more", and a stream longer than that does not fit
        // and fails as damaged.
        int got = packed > std::size_t(INT_MAX)
                      ? -1
                      : stbi_zlib_decode_buffer(reinterpret_cast<char*>(unpacked_.data() + headerSize), int(size) + 1,
                                                reinterpret_cast<const char*>(t_.bytes.data() + pos_), int(packed));
        if (got < 0) t_.fail("damaged packed table");
        if (std::uint32_t(got) != size)
            t_.fail("packed table unpacks to " + std::string(std::uint32_t(got) > size ? "more" : std::to_string(got)) +
                    " bytes, not " + std::to_string(size));
        // The spare byte goes before in_ and the end are taken from the vector, or it would count
        // as a stray byte. t_.tableSize keeps the packed size, which checkData() needs to find
        // where the data area begins.
        unpacked_.pop_back();
        in_ = unpacked_;
        pos_ = headerSize;
        end_ = sectionsEnd_ = unpacked_.size();
    }

    void readSections() {
        // Strings vary in length, so 4 is only the least each takes, its length field. That bounds
        // the reserve, but each string still needs its own checks in the loop.
        std::uint32_t n = count("string table", 4);
        t_.strings.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            need(4, "string table");
            std::uint32_t len = u32();
            if (len > kMaxStringLength)
                t_.fail("string " + std::to_string(i) + " longer than " + std::to_string(kMaxStringLength) + " bytes");
            need(len, "string table");
            t_.strings.emplace_back(reinterpret_cast<const char*>(in_.data() + pos_), len);
            pos_ += len;
        }

        need(8, "module table");
        t_.moduleName = u32();
        t_.mainSymbol = u32();
        if (version_ >= 2) {
            need(4, "module table");
            t_.densities = u32();
            // At least one density must be set, and no bit outside the two known ones.
            if (t_.densities == 0 || (t_.densities & ~(kDensity1x | kDensity2x)))
                t_.fail("unknown picture densities " + std::to_string(t_.densities));
        }

        t_.images.resize(count("image table", kImageRecord));
        for (RawImage& im : t_.images) {
            im.name = u32();
            im.bounds.x = f64();
            im.bounds.y = f64();
            im.bounds.width = f64();
            im.bounds.height = f64();
            for (Blob& b : im.png) b.offset = u32(), b.length = u32();
        }
        t_.sounds.resize(count("sound table", kSoundRecord));
        for (RawSound& s : t_.sounds) s.name = u32(), s.ogg.offset = u32(), s.ogg.length = u32();

        t_.symbols.resize(count("symbol table", kSymbolRecord));
        // Totals over all symbols, checked against the frame table next and the label table at the
        // end.
        std::uint64_t frames = 0, labels = 0;
        for (RawSymbol& s : t_.symbols) {
            s.name = u32();
            s.kind = u8();
            s.className = u32();
            s.frames = u32();
            s.labels = u32();
            frames += s.frames;
            labels += s.labels;
        }
        t_.frames.resize(count("frame table", kFrameRecord));
        agree(frames, t_.frames.size(), "symbols have", "frames", "frame table");
        std::uint64_t placements = 0, sounds = 0;
        for (RawFrame& f : t_.frames) {
            f.placements = u32();
            f.sounds = u32();
            placements += f.placements;
            sounds += f.sounds;
        }
        t_.placements.resize(count("placement table", kPlacementRecord));
        agree(placements, t_.placements.size(), "frames have", "placements", "placement table");
        for (RawPlacement& p : t_.placements) {
            p.key = u32();
            p.kind = u8();
            p.ref = u32();
            p.name = u32();
            for (double& v : p.v) v = f64();
        }
        t_.frameSounds.resize(count("frame sound table", kFrameSoundRecord));
        agree(sounds, t_.frameSounds.size(), "frames start", "sounds", "frame sound table");
        for (std::uint32_t& s : t_.frameSounds) s = u32();
        t_.labels.resize(count("label table", kLabelRecord));
        agree(labels, t_.labels.size(), "symbols have", "labels", "label table");
        for (RawLabel& l : t_.labels) l.name = u32(), l.frame = u32();

        // The sections must fill the table exactly. pos_ stays within end_, which is never beyond
        // sectionsEnd_, so the difference cannot wrap.
        if (pos_ != sectionsEnd_) t_.fail(std::to_string(sectionsEnd_ - pos_) + " stray bytes at the end of the table");
    }

    // Every blob lies inside the data area, and the file holds all of it.
    void checkData() const {
        std::size_t size = t_.bytes.size();
        // Blob offsets count from the end of the table. With a table of 100, a stated file size of
        // 300 and 250 bytes present, area is 200 and have is 150: a blob at 140 of length 20 lies
        // inside the file but is truncated. The min gives 0 when the file ends within the table.
        std::uint64_t area = t_.fileSize - t_.tableSize, have = size - std::min<std::size_t>(size, t_.tableSize);
        auto check = [&](const Blob& b, const std::string& what) {
            if (std::uint64_t(b.offset) + b.length > area) t_.fail(what + " lies outside the file");
            if (std::uint64_t(b.offset) + b.length > have) t_.fail("truncated " + what);
        };
        for (const RawImage& im : t_.images)
            for (const Blob& b : im.png) check(b, "picture data (" + t_.safeString(im.name) + ")");
        for (const RawSound& s : t_.sounds) check(s.ogg, "sound data (" + t_.safeString(s.name) + ")");
        // Runs after the blobs, so a cut file names the first picture or sound it affects; this
        // catches missing bytes that no blob covers.
        if (size < t_.fileSize)
            t_.fail("truncated file (" + std::to_string(size) + " of " + std::to_string(t_.fileSize) + " bytes)");
        if (size > t_.fileSize)
            t_.fail("unexpected data after the end of the package (" + std::to_string(size - t_.fileSize) + " bytes)");
    }

    Table t_;
    std::uint32_t version_ = 0;
    std::span<const std::uint8_t> in_;  // what the sections are read from: the file, or unpacked_
    std::vector<std::uint8_t> unpacked_;
    std::size_t pos_ = 0, end_ = 0, sectionsEnd_ = 0;
};

}  // namespace

Table readTable(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    return TableReader(bytes, fileName).read();
}

}  // namespace rt::package
