#pragma once
// The game frame on the real game module, started as the shell starts it.

#include <memory>
#include <string>
#include <vector>

#include "game/registerClasses.hpp"
#include "game/src/GameShoppingScreen.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/loading/Loader.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/GamePackage.hpp"

namespace framefixture {

// The real game module, read from its package into a library that a test may change (take a
// child out, rename a symbol) to see how the frame copes.
struct Module {
    std::shared_ptr<rt::Library> lib;

    Module() : lib(fixture::readGamePackage()) {}
    rt::SymbolDef* symbol(const std::string& name) {
        lib->index();
        int i = lib->symbolIndex(name);
        return i < 0 ? nullptr : &lib->symbols[std::size_t(i)];
    }
    // Takes a child out of a symbol's frames (to make a step fail).
    void dropChild(const std::string& symbolName, const std::string& childName) {
        for (auto& f : symbol(symbolName)->frames)
            std::erase_if(f.children, [&](const rt::Placement& p) { return p.name == childName; });
    }
    void rename(const std::string& symbolName, const std::string& to) {
        if (rt::SymbolDef* s = symbol(symbolName)) s->name = to;
        lib->index();
    }
};

// The frame loaded and started as the shell would: its construction, then progress and
// load-complete on its load information.
struct World {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {"", 5}};
    std::shared_ptr<rt::LoaderInfo> info =
        std::make_shared<rt::LoaderInfo>("file:///app/packages/game.tdm", "file:///app/packages/shell.tdm");
    std::shared_ptr<game::GameShoppingScreen> frame;

    explicit World(Module& m) {
        m.lib->index();
        fixture::loadGame(runtime, m.lib);
        {
            rt::ConstructingScope scope(info);
            frame = runtime.symbols().create<game::GameShoppingScreen>("GameShoppingScreen");
        }
        frame->setLoaderInfo(info);
        runtime.stage().addChild(frame);
        info->dispatchEvent(rt::ProgressEvent(rt::events::PROGRESS, 50, 100));
        info->dispatchEvent(rt::ProgressEvent(rt::events::PROGRESS, 100, 100));
        info->dispatchEvent(rt::Event(rt::events::COMPLETE));
    }
    std::vector<std::string> traces() const {
        std::vector<std::string> t;
        for (auto& l : platform.lines())
            if (l.rfind("trace ", 0) == 0) t.push_back(l.substr(6));
        return t;
    }
    // Names of the frame's children, bottom to top, by symbol.
    std::vector<std::string> layers() const {
        std::vector<std::string> out;
        for (auto& c : frame->children())
            if (auto* clip = dynamic_cast<rt::MovieClip*>(c.get()); clip && clip->symbol()) out.push_back(clip->symbol()->name);
        return out;
    }
    void releaseOn(rt::DisplayObject& o) {
        rt::Rect b = o.getBounds(nullptr);
        runtime.pointerMove(b.x + b.width / 2, b.y + b.height / 2);
        runtime.pointerDown();
        runtime.pointerUp();
    }
    void finishPreloader() {
        runtime.advanceFrames(91);
        releaseOn(*frame->preloader->getChildByName("playBut"));
    }
    void play() { releaseOn(*frame->cover->getChildByName("playButton")); }
    rt::MovieClip& screen() { return *frame->gameArray[std::size_t(frame->gameIndex)]; }
    // The screen on show says it is finished, as each screen does when its player is done.
    void finishScreen() { screen().dispatchEvent(rt::Event(rt::events::COMPLETE)); }
};

}  // namespace framefixture
