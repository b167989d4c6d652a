// From the table to the library: every name present and unique where it must be, every kind
// known, every reference to a picture, symbol, sound or frame inside its table.
#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/loading/PackageReader.hpp"

namespace rt::package {

namespace {

// Walks the raw table once, filling the library and stopping at the first fault. The frames,
// placements, frame sounds and labels of all symbols lie in flat sections, so four running cursors
// tell which entry comes next: with symbols of 3 and 2 frames, the second symbol takes entries 3
// and 4.
class Assembler {
public:
    Assembler(const Table& table, Library& lib) : t_(table), lib_(lib) {}

    // Pictures, sounds and symbols are sized before any timeline is read, since a placement may
    // refer to a symbol further on and frame() checks references against those sizes. timeline()
    // must run once per symbol, in table order, or the cursors would hand out another symbol's
    // entries.
    void run() {
        lib_.moduleName = str(t_.moduleName, "module name");
        lib_.mainSymbol = optStr(t_.mainSymbol, "main symbol");
        pictures();
        sounds();
        symbols();
        for (std::size_t i = 0; i < t_.symbols.size(); ++i) timeline(i);
        mainSymbol();
    }

private:
    // Relies on fail() not returning, as the same index is used right after it. The result refers
    // to the table's own string, not to a copy.
    const std::string& str(std::uint32_t index, const std::string& what) const {
        if (index >= t_.strings.size()) t_.fail(what + ": string ref " + std::to_string(index) + " out of range");
        return t_.strings[index];
    }
    // Only kNoString means absent; any other index must be in range, even for an optional name.
    std::string optStr(std::uint32_t index, const std::string& what) const {
        return index == kNoString ? std::string() : str(index, what);
    }
    // `seen` belongs to one section, so a picture and a sound may share a name but two pictures
    // may not.
    std::string name(std::uint32_t index, const std::string& what, std::set<std::string>& seen) const {
        const std::string& s = str(index, what + " name");
        if (s.empty()) t_.fail(what + " has an empty name");
        if (!seen.insert(s).second) t_.fail("two " + what + "s named " + s);
        return s;
    }

    void pictures() {
        std::set<std::string> seen;
        lib_.images.resize(t_.images.size());
        for (std::size_t i = 0; i < t_.images.size(); ++i) {
            ImageDef& im = lib_.images[i];
            im.name = name(t_.images[i].name, "picture", seen);
            const Rect& b = t_.images[i].bounds;
            // Written as negated ranges so that a NaN width or height fails too, since > and <=
            // are false for NaN. A side of exactly 4096 passes, 0 does not.
            if (!std::isfinite(b.x) || !std::isfinite(b.y) || !(b.width > 0 && b.width <= kMaxPictureSide) ||
                !(b.height > 0 && b.height <= kMaxPictureSide))
                t_.fail("picture " + im.name + ": bad bounds");
            im.bounds = b;
        }
    }

    void sounds() {
        std::set<std::string> seen;
        lib_.sounds.resize(t_.sounds.size());
        for (std::size_t i = 0; i < t_.sounds.size(); ++i) lib_.sounds[i].name = name(t_.sounds[i].name, "sound", seen);
    }

    void symbols() {
        std::set<std::string> seen;
        lib_.symbols.resize(t_.symbols.size());
        for (std::size_t i = 0; i < t_.symbols.size(); ++i) {
            const RawSymbol& rs = t_.symbols[i];
            SymbolDef& s = lib_.symbols[i];
            s.name = name(rs.name, "symbol", seen);
            // Tested before the cast, so that `kind` never holds a value outside the enum: 0 and 1
            // pass, 2 is refused.
            if (rs.kind > std::uint8_t(SymbolDef::Kind::Button))
                t_.fail("symbol " + s.name + ": unknown kind " + std::to_string(rs.kind));
            s.kind = SymbolDef::Kind(rs.kind);
            s.className = optStr(rs.className, "symbol " + s.name + " class");
            // A button's frames are up, over, down and hit, so a fifth would have no state to
            // show; fewer are accepted.
            if (s.kind == SymbolDef::Kind::Button && rs.frames > 4)
                t_.fail("button " + s.name + " has " + std::to_string(rs.frames) + " frames, at most 4");
        }
    }

    // Symbol i's frames, placements, frame sounds and labels, which follow those of symbol i-1.
    void timeline(std::size_t i) {
        SymbolDef& s = lib_.symbols[i];
        s.frames.resize(t_.symbols[i].frames);
        for (std::size_t f = 0; f < s.frames.size(); ++f) frame(s, f);
        std::set<std::string> labelNames;
        for (std::uint32_t l = 0; l < t_.symbols[i].labels; ++l) {
            const RawLabel& rl = t_.labels[label_++];
            const std::string& text = str(rl.name, "symbol " + s.name + " label");
            if (text.empty()) t_.fail("symbol " + s.name + " has an empty label");
            if (!labelNames.insert(text).second) t_.fail("symbol " + s.name + " has two labels " + text);
            // With 5 frames, 1 to 5 pass; a symbol without frames can carry no label.
            if (rl.frame < 1 || rl.frame > s.frames.size())
                t_.fail("symbol " + s.name + ": label " + text + " on frame " + std::to_string(rl.frame) + " of " +
                        std::to_string(s.frames.size()));
            s.labels.emplace_back(text, int(rl.frame));
        }
    }

    void frame(SymbolDef& s, std::size_t f) {
        const RawFrame& rf = t_.frames[frame_++];
        FrameDef& fd = s.frames[f];
        std::string where = "symbol " + s.name + " frame " + std::to_string(f + 1);
        fd.children.resize(rf.placements);
        std::set<std::uint32_t> keys;
        for (Placement& p : fd.children) {
            const RawPlacement& rp = t_.placements[placement_++];
            if (rp.kind > std::uint8_t(Placement::Kind::Symbol))
                t_.fail(where + ": unknown child kind " + std::to_string(rp.kind));
            p.kind = Placement::Kind(rp.kind);
            bool picture = p.kind == Placement::Kind::Picture;
            // Only the range is tested: a symbol that places itself passes here, and readPackage()
            // calls checkNesting() once all timelines exist.
            std::size_t limit = picture ? lib_.images.size() : lib_.symbols.size();
            if (rp.ref >= limit)
                t_.fail(where + ": " + (picture ? "picture" : "symbol") + " ref " + std::to_string(rp.ref) + " out of range");
            // The key ties a child to its display object from frame to frame, so it must be unique
            // within one frame but may recur in others.
            if (!keys.insert(rp.key).second) t_.fail(where + ": key " + std::to_string(rp.key) + " placed twice");
            for (double v : rp.v)
                if (!std::isfinite(v)) t_.fail(where + ": non-finite placement");
            p.key = rp.key;
            p.ref = rp.ref;
            p.name = optStr(rp.name, where + " instance name");
            p.x = rp.v[0], p.y = rp.v[1], p.scaleX = rp.v[2], p.scaleY = rp.v[3], p.rotation = rp.v[4], p.alpha = rp.v[5];
        }
        fd.sounds.resize(rf.sounds);
        for (std::uint32_t& snd : fd.sounds) {
            snd = t_.frameSounds[frameSound_++];
            if (snd >= lib_.sounds.size()) t_.fail(where + ": sound ref " + std::to_string(snd) + " out of range");
        }
    }

    void mainSymbol() const {
        if (lib_.mainSymbol.empty()) return;
        // Searched directly because readPackage() calls index() only after assembly, so
        // symbolIndex() has no map to look in yet.
        auto it = std::find_if(lib_.symbols.begin(), lib_.symbols.end(), [&](auto& s) { return s.name == lib_.mainSymbol; });
        if (it == lib_.symbols.end()) t_.fail("main symbol " + lib_.mainSymbol + " does not exist");
        if (it->kind != SymbolDef::Kind::Clip) t_.fail("main symbol " + lib_.mainSymbol + " is not a clip");
    }

    const Table& t_;
    Library& lib_;
    std::size_t frame_ = 0, placement_ = 0, frameSound_ = 0, label_ = 0;
};

}  // namespace

void assemble(const Table& table, Library& lib) { Assembler(table, lib).run(); }

}  // namespace rt::package
