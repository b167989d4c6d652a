#pragma once
// A runtime on a virtual clock with a line platform, and in-memory libraries to build clips
// from, so tests need no package files.

#include <memory>
#include <string>
#include <vector>

#include "runtime/Runtime.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Picture.hpp"
#include "runtime/platform/LinePlatform.hpp"

namespace fixture {

// A solid white picture covering `bounds`, or with a transparent left half.
inline rt::ImageDef solidImage(const std::string& name, rt::Rect bounds, bool leftHalfTransparent = false) {
    rt::ImageDef img;
    img.name = name;
    img.bounds = bounds;
    auto r = std::make_shared<rt::Raster>();
    r->width = int(bounds.width);
    r->height = int(bounds.height);
    r->rgba.assign(std::size_t(r->width) * std::size_t(r->height) * 4, 255);
    if (leftHalfTransparent)
        for (int y = 0; y < r->height; ++y)
            for (int x = 0; x < r->width / 2; ++x)
                for (int c = 0; c < 4; ++c) r->rgba[(std::size_t(y) * std::size_t(r->width) + std::size_t(x)) * 4 + std::size_t(c)] = 0;
    img.decoded1x = r;
    return img;
}

// A library under construction.
struct Lib {
    std::shared_ptr<rt::Library> lib = std::make_shared<rt::Library>();

    int image(const std::string& name, rt::Rect bounds, bool leftHalfTransparent = false) {
        lib->images.push_back(solidImage(name, bounds, leftHalfTransparent));
        return int(lib->images.size()) - 1;
    }
    // A clip symbol of `frames` empty frames, optionally bound to a class.
    int clip(const std::string& name, int frames = 1, const std::string& className = "") {
        rt::SymbolDef s;
        s.name = name;
        s.className = className;
        s.frames.resize(std::size_t(frames));
        lib->symbols.push_back(s);
        return int(lib->symbols.size()) - 1;
    }
    rt::SymbolDef& sym(int i) { return lib->symbols[std::size_t(i)]; }
    // Places a picture or symbol on frames [from, to] of a symbol under layer `key`.
    void place(int symbol, std::uint32_t key, rt::Placement::Kind kind, int ref, const std::string& name, int from,
               int to, double x = 0, double y = 0) {
        for (int f = from; f <= to; ++f) {
            rt::Placement p;
            p.key = key;
            p.kind = kind;
            p.ref = std::uint32_t(ref);
            p.name = name;
            p.x = x;
            p.y = y;
            sym(symbol).frames[std::size_t(f - 1)].children.push_back(p);
        }
    }
    void label(int symbol, const std::string& l, int frame) { sym(symbol).labels.emplace_back(l, frame); }
    std::shared_ptr<const rt::Library> done() {
        lib->index();
        return lib;
    }
};

struct World {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {"", 7}};
    rt::Stage& stage() { return runtime.stage(); }
    const std::vector<std::string>& lines() const { return platform.lines(); }
    // The trace lines only, without their channel word.
    std::vector<std::string> traces() const {
        std::vector<std::string> out;
        for (const std::string& l : platform.lines())
            if (l.rfind("trace ", 0) == 0) out.push_back(l.substr(6));
        return out;
    }
    // Moves the pointer to a stage point and presses there.
    void pressAt(double x, double y) {
        runtime.pointerMove(x, y);
        runtime.pointerDown();
    }
};

// A world and the one library that its clips come from: a test fills `lib`, then closes it
// into `l` with lib.done().
struct WorldWithLibrary {
    World world;
    Lib lib;
    std::shared_ptr<const rt::Library> l;
};

// A plain sprite holding a solid picture: a simple pointer target.
inline std::shared_ptr<rt::Sprite> box(const std::shared_ptr<const rt::Library>& lib, int image,
                                       const std::string& name, double x = 0, double y = 0) {
    auto s = rt::make<rt::Sprite>();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    s->addChild(rt::make<rt::Picture>(lib, image));
    return s;
}

}  // namespace fixture
