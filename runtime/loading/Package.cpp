#include "runtime/loading/Package.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include <stb_image.h>

namespace rt {

namespace {

constexpr std::uint8_t kMagic[4] = {'T', 'D', 'M', 'P'};

// Fixed record sizes; a count is trusted only once count x size fits in what is left.
constexpr std::size_t kImageRecord = 4 + 4 * 8 + 4 * 4;
constexpr std::size_t kSoundRecord = 4 + 4 + 4;
constexpr std::size_t kSymbolRecord = 4 + 1 + 4 + 4 + 4;
constexpr std::size_t kFrameRecord = 4 + 4;
constexpr std::size_t kPlacementRecord = 4 + 1 + 4 + 4 + 6 * 8;
constexpr std::size_t kFrameSoundRecord = 4;
constexpr std::size_t kLabelRecord = 4 + 4;

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::uint32_t getU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

struct Blob {
    std::uint32_t offset = 0, length = 0;
};
struct RawImage {
    std::uint32_t name;
    Rect bounds;
    Blob png[2];
};
struct RawSound {
    std::uint32_t name;
    Blob ogg;
};
struct RawSymbol {
    std::uint32_t name;
    std::uint8_t kind;
    std::uint32_t className, frames, labels;
};
struct RawFrame {
    std::uint32_t placements, sounds;
};
struct RawPlacement {
    std::uint32_t key;
    std::uint8_t kind;
    std::uint32_t ref, name;
    double v[6];
};
struct RawLabel {
    std::uint32_t name, frame;
};

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const std::string& fileName) : bytes_(bytes), file_(fileName) {}

    std::shared_ptr<Library> read() {
        readHeader();
        readTable();
        checkData();
        auto lib = std::make_shared<Library>();
        assemble(*lib);
        checkNesting(*lib);
        loadData(*lib);
        lib->index();
        return lib;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw PackageError(file_ + ": " + what); }

    // --- primitive reads, bounded by the end of the table ---
    void need(std::size_t n, const char* section) const {
        if (end_ - pos_ < n) fail(std::string("truncated ") + section);
    }
    std::uint8_t u8() { return bytes_[pos_++]; }
    std::uint32_t u32() {
        std::uint32_t v = getU32(bytes_.data() + pos_);
        pos_ += 4;
        return v;
    }
    double f64() {
        std::uint64_t lo = u32(), hi = u32();
        std::uint64_t bits = lo | hi << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);  // std::bit_cast is missing from older libc++
        return v;
    }
    std::uint32_t count(const char* section, std::size_t recordSize) {
        need(4, section);
        std::uint32_t n = u32();
        if (std::uint64_t(n) * recordSize > end_ - pos_) fail(std::string("truncated ") + section);
        return n;
    }

    void readHeader() {
        if (bytes_.size() < kPackageHeaderSize) fail("truncated header");
        if (!std::equal(kMagic, kMagic + 4, bytes_.begin())) fail("not a module package");
        std::uint32_t version = getU32(&bytes_[4]);
        if (version != Library::kFormatVersion)
            fail("format version " + std::to_string(version) + ", expected " + std::to_string(Library::kFormatVersion));
        tableSize_ = getU32(&bytes_[8]);
        fileSize_ = getU32(&bytes_[12]);
        if (tableSize_ < kPackageHeaderSize) fail("table size " + std::to_string(tableSize_) + " too small");
        if (fileSize_ < tableSize_) fail("file size " + std::to_string(fileSize_) + " is less than the table size");
        pos_ = kPackageHeaderSize;
        end_ = std::min<std::size_t>(tableSize_, bytes_.size());
    }

    void readTable() {
        std::uint32_t n = count("string table", 4);
        strings_.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            need(4, "string table");
            std::uint32_t len = u32();
            if (len > kMaxStringLength) fail("string " + std::to_string(i) + " longer than " + std::to_string(kMaxStringLength) + " bytes");
            need(len, "string table");
            strings_.emplace_back(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
            pos_ += len;
        }

        need(8, "module table");
        moduleName_ = u32();
        mainSymbol_ = u32();

        images_.resize(count("image table", kImageRecord));
        for (RawImage& im : images_) {
            im.name = u32();
            im.bounds.x = f64();
            im.bounds.y = f64();
            im.bounds.width = f64();
            im.bounds.height = f64();
            for (Blob& b : im.png) b.offset = u32(), b.length = u32();
        }
        sounds_.resize(count("sound table", kSoundRecord));
        for (RawSound& s : sounds_) s.name = u32(), s.ogg.offset = u32(), s.ogg.length = u32();

        symbols_.resize(count("symbol table", kSymbolRecord));
        std::uint64_t frames = 0, labels = 0;
        for (RawSymbol& s : symbols_) {
            s.name = u32();
            s.kind = u8();
            s.className = u32();
            s.frames = u32();
            s.labels = u32();
            frames += s.frames;
            labels += s.labels;
        }
        frames_.resize(count("frame table", kFrameRecord));
        if (frames != frames_.size())
            fail("symbols have " + std::to_string(frames) + " frames, frame table " + std::to_string(frames_.size()));
        std::uint64_t placements = 0, sounds = 0;
        for (RawFrame& f : frames_) {
            f.placements = u32();
            f.sounds = u32();
            placements += f.placements;
            sounds += f.sounds;
        }
        placements_.resize(count("placement table", kPlacementRecord));
        if (placements != placements_.size())
            fail("frames have " + std::to_string(placements) + " placements, placement table " + std::to_string(placements_.size()));
        for (RawPlacement& p : placements_) {
            p.key = u32();
            p.kind = u8();
            p.ref = u32();
            p.name = u32();
            for (double& v : p.v) v = f64();
        }
        frameSounds_.resize(count("frame sound table", kFrameSoundRecord));
        if (sounds != frameSounds_.size())
            fail("frames start " + std::to_string(sounds) + " sounds, frame sound table " + std::to_string(frameSounds_.size()));
        for (std::uint32_t& s : frameSounds_) s = u32();
        labels_.resize(count("label table", kLabelRecord));
        if (labels != labels_.size())
            fail("symbols have " + std::to_string(labels) + " labels, label table " + std::to_string(labels_.size()));
        for (RawLabel& l : labels_) l.name = u32(), l.frame = u32();

        if (pos_ != tableSize_) fail(std::to_string(tableSize_ - pos_) + " stray bytes at the end of the table");
    }

    // Every blob lies inside the data area, and the file holds all of it.
    void checkData() {
        std::uint64_t area = fileSize_ - tableSize_, have = bytes_.size() - std::min<std::size_t>(bytes_.size(), tableSize_);
        auto check = [&](const Blob& b, const std::string& what) {
            if (std::uint64_t(b.offset) + b.length > area) fail(what + " lies outside the file");
            if (std::uint64_t(b.offset) + b.length > have) fail("truncated " + what);
        };
        for (const RawImage& im : images_)
            for (int d = 0; d < 2; ++d) check(im.png[d], "picture data (" + safeString(im.name) + ")");
        for (const RawSound& s : sounds_) check(s.ogg, "sound data (" + safeString(s.name) + ")");
        if (bytes_.size() < fileSize_)
            fail("truncated file (" + std::to_string(bytes_.size()) + " of " + std::to_string(fileSize_) + " bytes)");
        if (bytes_.size() > fileSize_)
            fail("unexpected data after the end of the package (" + std::to_string(bytes_.size() - fileSize_) + " bytes)");
    }

    std::string safeString(std::uint32_t index) const {
        return index < strings_.size() ? strings_[index] : "#" + std::to_string(index);
    }
    const std::string& str(std::uint32_t index, const std::string& what) const {
        if (index >= strings_.size()) fail(what + ": string ref " + std::to_string(index) + " out of range");
        return strings_[index];
    }
    std::string optStr(std::uint32_t index, const std::string& what) const {
        return index == kNoString ? std::string() : str(index, what);
    }
    std::string name(std::uint32_t index, const std::string& what, std::set<std::string>& seen) const {
        const std::string& s = str(index, what + " name");
        if (s.empty()) fail(what + " has an empty name");
        if (!seen.insert(s).second) fail("two " + what + "s named " + s);
        return s;
    }

    void assemble(Library& lib) {
        lib.moduleName = str(moduleName_, "module name");
        lib.mainSymbol = optStr(mainSymbol_, "main symbol");

        std::set<std::string> seen;
        lib.images.resize(images_.size());
        for (std::size_t i = 0; i < images_.size(); ++i) {
            ImageDef& im = lib.images[i];
            im.name = name(images_[i].name, "picture", seen);
            const Rect& b = images_[i].bounds;
            if (!std::isfinite(b.x) || !std::isfinite(b.y) || !(b.width > 0 && b.width <= kMaxPictureSide) ||
                !(b.height > 0 && b.height <= kMaxPictureSide))
                fail("picture " + im.name + ": bad bounds");
            im.bounds = b;
        }
        seen.clear();
        lib.sounds.resize(sounds_.size());
        for (std::size_t i = 0; i < sounds_.size(); ++i) lib.sounds[i].name = name(sounds_[i].name, "sound", seen);

        seen.clear();
        lib.symbols.resize(symbols_.size());
        for (std::size_t i = 0; i < symbols_.size(); ++i) {
            const RawSymbol& rs = symbols_[i];
            SymbolDef& s = lib.symbols[i];
            s.name = name(rs.name, "symbol", seen);
            if (rs.kind > std::uint8_t(SymbolDef::Kind::Button)) fail("symbol " + s.name + ": unknown kind " + std::to_string(rs.kind));
            s.kind = SymbolDef::Kind(rs.kind);
            s.className = optStr(rs.className, "symbol " + s.name + " class");
            if (s.kind == SymbolDef::Kind::Button && rs.frames > 4)
                fail("button " + s.name + " has " + std::to_string(rs.frames) + " frames, at most 4");
        }

        std::size_t frame = 0, placement = 0, frameSound = 0, label = 0;
        for (std::size_t i = 0; i < symbols_.size(); ++i) {
            SymbolDef& s = lib.symbols[i];
            s.frames.resize(symbols_[i].frames);
            for (std::size_t f = 0; f < s.frames.size(); ++f) {
                const RawFrame& rf = frames_[frame++];
                FrameDef& fd = s.frames[f];
                std::string where = "symbol " + s.name + " frame " + std::to_string(f + 1);
                fd.children.resize(rf.placements);
                std::set<std::uint32_t> keys;
                for (Placement& p : fd.children) {
                    const RawPlacement& rp = placements_[placement++];
                    if (rp.kind > std::uint8_t(Placement::Kind::Symbol)) fail(where + ": unknown child kind " + std::to_string(rp.kind));
                    p.kind = Placement::Kind(rp.kind);
                    std::size_t limit = p.kind == Placement::Kind::Picture ? lib.images.size() : lib.symbols.size();
                    if (rp.ref >= limit)
                        fail(where + ": " + (p.kind == Placement::Kind::Picture ? "picture" : "symbol") + " ref " +
                             std::to_string(rp.ref) + " out of range");
                    if (!keys.insert(rp.key).second) fail(where + ": key " + std::to_string(rp.key) + " placed twice");
                    for (double v : rp.v)
                        if (!std::isfinite(v)) fail(where + ": non-finite placement");
                    p.key = rp.key;
                    p.ref = rp.ref;
                    p.name = optStr(rp.name, where + " instance name");
                    p.x = rp.v[0], p.y = rp.v[1], p.scaleX = rp.v[2], p.scaleY = rp.v[3], p.rotation = rp.v[4], p.alpha = rp.v[5];
                }
                fd.sounds.resize(rf.sounds);
                for (std::uint32_t& snd : fd.sounds) {
                    snd = frameSounds_[frameSound++];
                    if (snd >= lib.sounds.size()) fail(where + ": sound ref " + std::to_string(snd) + " out of range");
                }
            }
            std::set<std::string> labelNames;
            for (std::uint32_t l = 0; l < symbols_[i].labels; ++l) {
                const RawLabel& rl = labels_[label++];
                const std::string& text = str(rl.name, "symbol " + s.name + " label");
                if (text.empty()) fail("symbol " + s.name + " has an empty label");
                if (!labelNames.insert(text).second) fail("symbol " + s.name + " has two labels " + text);
                if (rl.frame < 1 || rl.frame > s.frames.size())
                    fail("symbol " + s.name + ": label " + text + " on frame " + std::to_string(rl.frame) + " of " +
                         std::to_string(s.frames.size()));
                s.labels.emplace_back(text, int(rl.frame));
            }
        }

        if (!lib.mainSymbol.empty()) {
            auto it = std::find_if(lib.symbols.begin(), lib.symbols.end(), [&](auto& s) { return s.name == lib.mainSymbol; });
            if (it == lib.symbols.end()) fail("main symbol " + lib.mainSymbol + " does not exist");
            if (it->kind != SymbolDef::Kind::Clip) fail("main symbol " + lib.mainSymbol + " is not a clip");
        }
    }

    // Instantiating a symbol builds its children recursively: a cycle never ends, and very
    // deep nesting would exhaust the stack of whoever builds it.
    void checkNesting(const Library& lib) const {
        std::size_t n = lib.symbols.size();
        std::vector<std::vector<std::uint32_t>> children(n);
        for (std::size_t i = 0; i < n; ++i) {
            for (const FrameDef& f : lib.symbols[i].frames)
                for (const Placement& p : f.children)
                    if (p.kind == Placement::Kind::Symbol) children[i].push_back(p.ref);
            std::sort(children[i].begin(), children[i].end());
            children[i].erase(std::unique(children[i].begin(), children[i].end()), children[i].end());
        }
        enum : std::uint8_t { Unseen, Open, Done };
        std::vector<std::uint8_t> state(n, Unseen);
        std::vector<int> depth(n, 1);
        struct Step {
            std::uint32_t symbol;
            std::size_t next;
        };
        std::vector<Step> stack;
        for (std::uint32_t root = 0; root < n; ++root) {
            if (state[root] != Unseen) continue;
            stack.push_back({root, 0});
            state[root] = Open;
            while (!stack.empty()) {
                Step& top = stack.back();
                if (top.next < children[top.symbol].size()) {
                    std::uint32_t c = children[top.symbol][top.next++];
                    if (state[c] == Open) fail("symbol " + lib.symbols[c].name + " contains itself");
                    if (state[c] == Unseen) {
                        state[c] = Open;
                        stack.push_back({c, 0});
                    }
                    continue;
                }
                std::uint32_t s = top.symbol;
                for (std::uint32_t c : children[s]) depth[s] = std::max(depth[s], depth[c] + 1);
                if (depth[s] > kMaxSymbolNesting)
                    fail("symbol " + lib.symbols[s].name + " nests deeper than " + std::to_string(kMaxSymbolNesting) + " levels");
                state[s] = Done;
                stack.pop_back();
            }
        }
    }

    std::vector<std::uint8_t> blob(const Blob& b) const {
        auto first = bytes_.begin() + std::ptrdiff_t(tableSize_) + std::ptrdiff_t(b.offset);
        return {first, first + b.length};
    }

    void loadData(Library& lib) const {
        for (std::size_t i = 0; i < lib.images.size(); ++i) {
            ImageDef& im = lib.images[i];
            im.png1x = blob(images_[i].png[0]);
            im.png2x = blob(images_[i].png[1]);
            for (int d = 1; d <= 2; ++d) {
                const std::vector<std::uint8_t>& png = d == 1 ? im.png1x : im.png2x;
                std::string what = "picture " + im.name + ": " + std::to_string(d) + "x ";
                static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
                int w = 0, h = 0, comp = 0;
                if (png.empty()) fail(what + "PNG missing");
                if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin()) || png.size() > std::size_t(INT_MAX) ||
                    !stbi_info_from_memory(png.data(), int(png.size()), &w, &h, &comp))
                    fail(what + "data is not a PNG");
                if (std::abs(w - im.bounds.width * d) > 1 || std::abs(h - im.bounds.height * d) > 1)
                    fail(what + "PNG is " + std::to_string(w) + "x" + std::to_string(h) + " pixels for bounds " +
                         number(im.bounds.width) + "x" + number(im.bounds.height));
            }
        }
        double budget = kMaxSoundSeconds * 44100;
        for (std::size_t i = 0; i < lib.sounds.size(); ++i) {
            SoundDef& s = lib.sounds[i];
            s.ogg = blob(sounds_[i].ogg);
            try {
                s.decode(std::size_t(budget));
            } catch (const PackageError& e) {
                fail(e.what());
            }
            budget -= double(s.decoded->size() / 2);
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::string file_;
    std::size_t pos_ = 0, end_ = 0;
    std::uint32_t tableSize_ = 0, fileSize_ = 0;

    std::vector<std::string> strings_;
    std::uint32_t moduleName_ = 0, mainSymbol_ = kNoString;
    std::vector<RawImage> images_;
    std::vector<RawSound> sounds_;
    std::vector<RawSymbol> symbols_;
    std::vector<RawFrame> frames_;
    std::vector<RawPlacement> placements_;
    std::vector<std::uint32_t> frameSounds_;
    std::vector<RawLabel> labels_;
};

class Writer {
public:
    std::vector<std::uint8_t> write(const Library& lib) {
        // Strings first: their table opens the file, so every name must be known before.
        intern(lib.moduleName);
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
        auto addBlob = [&](const std::vector<std::uint8_t>& b) {
            Blob out{fit(data.size(), "package data"), fit(b.size(), "blob")};
            data.insert(data.end(), b.begin(), b.end());
            return out;
        };

        out_.assign(kMagic, kMagic + 4);
        u32(Library::kFormatVersion);
        u32(0);  // table size and file size, patched below
        u32(0);
        u32(fit(stringList_.size(), "string table"));
        for (const std::string* s : stringList_) {
            u32(std::uint32_t(s->size()));
            out_.insert(out_.end(), s->begin(), s->end());
        }
        u32(ref(lib.moduleName));
        u32(lib.mainSymbol.empty() ? kNoString : ref(lib.mainSymbol));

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

        std::size_t frames = 0, placements = 0, frameSounds = 0, labels = 0;
        u32(fit(lib.symbols.size(), "symbol table"));
        for (auto& s : lib.symbols) {
            u32(ref(s.name));
            u8(std::uint8_t(s.kind));
            u32(s.className.empty() ? kNoString : ref(s.className));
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
                    u32(p.name.empty() ? kNoString : ref(p.name));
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
                u32(frame < 0 ? 0 : std::uint32_t(frame));
            }

        std::uint32_t tableSize = fit(out_.size(), "table");
        std::uint32_t fileSize = fit(std::uint64_t(out_.size()) + data.size(), "package");
        patch(8, tableSize);
        patch(12, fileSize);
        out_.insert(out_.end(), data.begin(), data.end());
        return std::move(out_);
    }

private:
    static std::uint32_t fit(std::uint64_t n, const char* what) {
        if (n >= 0xffffffffu) throw PackageError(std::string(what) + " too large for a package");
        return std::uint32_t(n);
    }
    void intern(const std::string& s) {
        if (s.size() > kMaxStringLength)
            throw PackageError("name longer than " + std::to_string(kMaxStringLength) + " bytes: " + s.substr(0, 40) + "...");
        auto [it, fresh] = strings_.emplace(s, std::uint32_t(stringList_.size()));
        if (fresh) stringList_.push_back(&it->first);
    }
    std::uint32_t ref(const std::string& s) const { return strings_.at(s); }

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(v >> (8 * i)));
    }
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

std::shared_ptr<Library> readPackage(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    return Reader(bytes, fileName).read();
}

std::vector<std::uint8_t> writePackage(const Library& library) { return Writer().write(library); }

std::size_t packageTableSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kPackageHeaderSize || !std::equal(kMagic, kMagic + 4, bytes.begin())) return 0;
    return getU32(&bytes[8]);
}

}  // namespace rt
