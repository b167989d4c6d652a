/*
 * Turns an rt::Library into the bytes of a package: a header, a table of strings and records, then
 * the raw bytes of pictures and sounds. A first pass collects every name; a second writes the
 * table, naming strings by index, while the blobs gather in a separate buffer. Only then are the
 * sizes known, so they are patched into the header, the blobs appended and the checksum written
 * last. The string table and the output are members of the writer, so each package takes a new
 * one.
 */
#include "tools/package/PackageWriter.hpp"

#include <zlib.h>

#include <cstring>
#include <map>
#include <string>

namespace packaging {

namespace {

// Where a picture or sound lies, counted from the start of the data section and not of the file,
// so packing the table leaves it valid.
struct Blob {
    std::uint32_t offset = 0, length = 0;
};

class Writer {
public:
    std::vector<std::uint8_t> write(const rt::Library& lib, const WriteOptions& options) {
        // Strings first: their table opens the file, so every name must be known before.
        intern(lib.moduleName);
        // Empty optional names are not collected; the second pass writes kNoString for them. Both
        // passes must test alike, or ref() throws for a name that was never collected.
        if (!lib.mainSymbol.empty()) intern(lib.mainSymbol);
        for (auto& im : lib.images) intern(im.name);
        for (auto& s : lib.sounds) intern(s.name);
        for (auto& s : lib.symbols) {
            intern(s.name);
            if (!s.className.empty()) intern(s.className);
            for (auto& f : s.frames)
                for (auto& p : f.children)
                    if (!p.name.empty()) intern(p.name);
            for (auto& l : s.labels) intern(l.first);
        }

        std::vector<std::uint8_t> data;
        // The offset is the size before appending: blobs of 100 and 50 bytes get {0, 100} and
        // {100, 50}. An absent PNG still gets an entry, of length 0.
        auto addBlob = [&](const std::vector<std::uint8_t>& b) {
            Blob out{fit(data.size(), "package data"), fit(b.size(), "blob")};
            data.insert(data.end(), b.begin(), b.end());
            return out;
        };

        out_.assign(rt::kPackageMagic, rt::kPackageMagic + 4);
        u32(kPlainVersion);
        u32(0);  // table size, file size and checksum, patched below
        u32(0);
        u32(0), u32(0);
        u32(fit(stringList_.size(), "string table"));
        for (const std::string* s : stringList_) {
            u32(std::uint32_t(s->size()));
            out_.insert(out_.end(), s->begin(), s->end());
        }
        u32(ref(lib.moduleName));
        u32(lib.mainSymbol.empty() ? rt::kNoString : ref(lib.mainSymbol));
        u32(densities(lib));

        u32(fit(lib.images.size(), "image table"));
        for (auto& im : lib.images) {
            u32(ref(im.name));
            for (double v : {im.bounds.x, im.bounds.y, im.bounds.width, im.bounds.height}) f64(v);
            for (auto* png : {&im.png1x, &im.png2x}) {
                Blob b = addBlob(*png);
                u32(b.offset), u32(b.length);
            }
        }
        u32(fit(lib.sounds.size(), "sound table"));
        for (auto& s : lib.sounds) {
            u32(ref(s.name));
            Blob b = addBlob(s.ogg);
            u32(b.offset), u32(b.length);
        }

        // Symbols store only their counts; frames, placements, frame sounds and labels follow in
        // flat tables, all walked in the same symbol and frame order. With symbols of 3 and 2
        // frames, the second one's frames start at index 3 of the frame table, so changing the
        // order of one loop would shift entries to other owners.
        std::size_t frames = 0, placements = 0, frameSounds = 0, labels = 0;
        u32(fit(lib.symbols.size(), "symbol table"));
        for (auto& s : lib.symbols) {
            u32(ref(s.name));
            u8(std::uint8_t(s.kind));
            u32(s.className.empty() ? rt::kNoString : ref(s.className));
            u32(fit(s.frames.size(), "frame count"));
            u32(fit(s.labels.size(), "label count"));
            frames += s.frames.size();
            labels += s.labels.size();
            for (auto& f : s.frames) placements += f.children.size(), frameSounds += f.sounds.size();
        }
        u32(fit(frames, "frame table"));
        for (auto& s : lib.symbols)
            for (auto& f : s.frames) u32(fit(f.children.size(), "placement count")), u32(fit(f.sounds.size(), "sound count"));
        u32(fit(placements, "placement table"));
        for (auto& s : lib.symbols)
            for (auto& f : s.frames)
                for (auto& p : f.children) {
                    u32(p.key);
                    u8(std::uint8_t(p.kind));
                    u32(p.ref);
                    u32(p.name.empty() ? rt::kNoString : ref(p.name));
                    for (double v : {p.x, p.y, p.scaleX, p.scaleY, p.rotation, p.alpha}) f64(v);
                }
        u32(fit(frameSounds, "frame sound table"));
        for (auto& s : lib.symbols)
            for (auto& f : s.frames)
                for (std::uint32_t snd : f.sounds) u32(snd);
        u32(fit(labels, "label table"));
        for (auto& s : lib.symbols)
            for (auto& [text, frame] : s.labels) {
                u32(ref(text));
                // The field is unsigned: without the clamp, -1 would be stored as 4294967295.
                u32(frame < 0 ? 0 : std::uint32_t(frame));
            }

        // Must come before the sizes are taken, as it replaces the table. The table size includes
        // the header, so it is also the file offset of the data.
        if (options.packTable) pack();
        std::uint32_t tableSize = fit(out_.size(), "table");
        std::uint32_t fileSize = fit(std::uint64_t(out_.size()) + data.size(), "package");
        patch(8, tableSize);
        patch(12, fileSize);
        out_.insert(out_.end(), data.begin(), data.end());
        sealPackage(out_);
        // A member is not moved on return by itself; without std::move the whole package would be
        // copied.
        return std::move(out_);
    }

private:
    static constexpr std::uint32_t kPlainVersion = 4, kPackedVersion = 5;

    // Everything after the header as its unpacked size and a zlib stream.
    void pack() {
        std::uint32_t size = fit(out_.size() - rt::kPackageHeaderSize, "table");
        if (size > rt::kMaxUnpackedTable) throw rt::PackageError("table too large to pack");
        // compressBound gives the worst case as room for the output; compress2 then sets
        // packedSize to the real length, and only that many bytes are kept.
        uLongf packedSize = compressBound(size);
        std::vector<std::uint8_t> packed(packedSize);
        if (compress2(packed.data(), &packedSize, out_.data() + rt::kPackageHeaderSize, size, Z_BEST_COMPRESSION) != Z_OK)
            throw rt::PackageError("cannot pack the table");
        out_.resize(rt::kPackageHeaderSize);
        patch(4, kPackedVersion);
        u32(size);
        out_.insert(out_.end(), packed.begin(), packed.begin() + std::ptrdiff_t(packedSize));
    }

    // The densities that the pictures come in: those any picture has (both for none).
    static std::uint32_t densities(const rt::Library& lib) {
        std::uint32_t d = 0;
        for (auto& im : lib.images) {
            if (!im.png1x.empty()) d |= rt::kDensity1x;
            if (!im.png2x.empty()) d |= rt::kDensity2x;
        }
        return d ? d : rt::kDensity1x | rt::kDensity2x;
    }
    // Takes 64 bits so that a sum is checked before it is narrowed. 0xffffffff itself is refused
    // too, so the largest value stored is 0xfffffffe.
    static std::uint32_t fit(std::uint64_t n, const char* what) {
        if (n >= 0xffffffffu) throw rt::PackageError(std::string(what) + " too large for a package");
        return std::uint32_t(n);
    }
    // A repeated name keeps its first index: "a", "b", "a" gives 0, 1, 0 and a list of two. The
    // list points at the map's own keys, which stay put as std::map grows.
    void intern(const std::string& s) {
        if (s.size() > rt::kMaxStringLength)
            throw rt::PackageError("name longer than " + std::to_string(rt::kMaxStringLength) + " bytes: " + s.substr(0, 40) + "...");
        auto [it, fresh] = strings_.emplace(s, std::uint32_t(stringList_.size()));
        if (fresh) stringList_.push_back(&it->first);
    }
    std::uint32_t ref(const std::string& s) const { return strings_.at(s); }

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(v >> (8 * i)));
    }
    // Low word first, which with u32 makes all eight bytes little-endian on any host with 64-bit
    // IEEE doubles.
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(std::uint32_t(bits));
        u32(std::uint32_t(bits >> 32));
    }
    void patch(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + i] = std::uint8_t(v >> (8 * i));
    }

    std::map<std::string, std::uint32_t> strings_;
    std::vector<const std::string*> stringList_;
    std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> writePackage(const rt::Library& library, const WriteOptions& options) {
    return Writer().write(library, options);
}

void sealPackage(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < rt::kPackageHeaderSize) return;
    std::uint32_t version = rt::getU32(&bytes[4]);
    // Only known versions from before the checksum are left alone; a number below the oldest one
    // still gets a checksum.
    if (version >= rt::kOldestPackageVersion && version < rt::kFirstCheckedVersion) return;
    std::uint64_t sum = rt::packageChecksum(bytes, version);
    for (std::size_t i = 0; i < 8; ++i) bytes[rt::kChecksumOffset + i] = std::uint8_t(sum >> (8 * i));
}

}  // namespace packaging
