/*
 * Builds a small library in memory, starts the game's frame on it and drives the frame with
 * pointer input. A test makes a Module, may drop or rename symbols in it, and then hands it to
 * World, whose constructor registers the library and plays the loading events. Edits belong before
 * that step, because the frame is created there. Afterwards the World helpers are called in the
 * order of play: finishPreloader(), play(), then finishScreen() for the screen on show. They press
 * real controls found by child name, so the names in Module and World must agree.
 */
#pragma once
// An in-memory game module with every symbol the frame creates, small enough to change one
// symbol per test (a missing child, a missing symbol) and see how the frame copes.

#include <memory>
#include <string>
#include <vector>

#include "game/registerClasses.hpp"
#include "game/src/GameShoppingScreen.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/loading/Loader.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/Fixture.hpp"

namespace framefixture {

struct Module {
    fixture::Lib builder;
    // This is a reference to the builder's own pointer, so direct edits and builder calls reach
    // the same library. It has to be declared after the builder, and a copied Module would still
    // refer to the original's library.
    std::shared_ptr<rt::Library>& lib = builder.lib;
    int square = 0;
    // Every placement made through place() takes the next number, so no two of them share a key,
    // even across symbols.
    std::uint32_t nextKey = 1;

    Module() {
        lib->images.push_back(fixture::solidImage("square", {0, 0, 40, 40}));

        rt::SoundDef s;
        s.name = "SoundtrackSound";
        // 2 * 44100 = 88200 values: two channels of 44100 samples each make the one second.
        s.decoded = std::make_shared<std::vector<std::int16_t>>(2 * 44100, std::int16_t(1000));  // 1 s
        lib->sounds.push_back(s);

        // The button comes first because later symbols refer to it by the index returned here.
        int button = clip("Button", 1);
        picture(button, 1, 1);
        clip("GameShoppingScreen", 1, "GameShoppingScreen");
        picture(clip("CursorView", 1, "CursorClass"), 1, 1);
        // The length matters to finishPreloader(), which advances 91 frames to get past these 90.
        int pre = clip("PreloaderView", 90, "PreloaderView");
        picture(pre, 1, 90);
        child(pre, button, "playBut", 1, 90, 300, 300);
        child(pre, button, "allBtn", 1, 90, 100, 300);
        int link = clip("LinkBaby", 1, "LinkButton");
        picture(link, 1, 1);
        // This link is present from frame 30 on, unlike the two buttons above, which are there
        // from frame 1.
        child(pre, link, "link1Btn", 30, 90, 500, 300);
        int sound = clip("SoundButtonView", 3);
        picture(sound, 1, 3);
        lib->symbols[std::size_t(sound)].labels = {{"unmute", 3}};
        picture(clip("LogoView", 2, "Logo"), 1, 2);
        int cover = clip("CoverView", 1);
        picture(cover, 1, 1);
        child(cover, button, "playButton", 1, 1, 380, 220);
        child(cover, button, "moreButton", 1, 1, 600, 380);
        screen("PlaceholderShop", "ScreenShoppingTovina", button);
        screen("PlaceholderKitchen", "ScreenKitchen", button);
        // This screen gets no "arrow", and finishScreen() depends on that to choose
        // "replayButton". The four controls stand at x 100, 220, 340 and 460, so the 40-wide
        // buttons do not overlap.
        int final = clip("ScreenFinalTovina", 1, "ScreenFinalTovina");
        double x = 100;
        for (const char* control : {"but1", "but2", "moreButton", "replayButton"}) {
            child(final, button, control, 1, 1, x, 400);
            x += 120;
        }
    }
    int clip(const std::string& name, int frames, const std::string& cls = "") { return builder.clip(name, frames, cls); }
    void place(int symbol, rt::Placement::Kind kind, int ref, const std::string& name, int from, int to, double x,
               double y) {
        builder.place(symbol, nextKey++, kind, ref, name, from, to, x, y);
    }
    void picture(int symbol, int from, int to) { place(symbol, rt::Placement::Kind::Picture, square, "", from, to, 0, 0); }
    void child(int symbol, int ref, const std::string& name, int from, int to, double x, double y) {
        place(symbol, rt::Placement::Kind::Symbol, ref, name, from, to, x, y);
    }
    // Makes a one-frame screen of the given class with three buttons; "arrow" is the one
    // finishScreen() presses.
    void screen(const std::string& name, const std::string& cls, int button) {
        int s = clip(name, 1, cls);
        child(s, button, "arrow", 1, 1, 700, 400);
        child(s, button, "chime", 1, 1, 200, 400);
        child(s, button, "echo", 1, 1, 300, 400);
    }
    // Takes a child out of a symbol's frames (to make a step fail).
    void dropChild(const std::string& symbol, const std::string& childName) {
        // The name must exist, as the index found for it is used unchecked. The child is then
        // erased from every frame, since each frame lists its own children.
        lib->index();
        for (auto& f : lib->symbols[std::size_t(lib->symbolIndex(symbol))].frames)
            std::erase_if(f.children, [&](const rt::Placement& p) { return p.name == childName; });
    }
    void rename(const std::string& symbol, const std::string& to) {
        // Indexing happens before the change, so the new name counts from the next index() call,
        // which World makes. Parents refer to symbols by number and keep their link to the renamed
        // one.
        lib->index();
        lib->symbols[std::size_t(lib->symbolIndex(symbol))].name = to;
    }
};

// The frame loaded and started as the shell would: its construction, then progress and
// load-complete on its load information.
struct World {
    // Declared before the runtime, which is constructed with it.
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {"", 5}};
    std::shared_ptr<rt::LoaderInfo> info =
        std::make_shared<rt::LoaderInfo>("file:///app/packages/game.tdm", "file:///app/packages/shell.tdm");
    std::shared_ptr<game::GameShoppingScreen> frame;

    explicit World(Module& m) {
        m.lib->index();
        runtime.symbols().addLibrary(m.lib);
        game::registerClasses(runtime.symbols());
        {
            // The scope covers only the creation, so the load information is current while the
            // frame's constructor runs and no longer.
            rt::ConstructingScope scope(info);
            frame = runtime.symbols().create<game::GameShoppingScreen>("GameShoppingScreen");
        }
        frame->setLoaderInfo(info);
        runtime.stage().addChild(frame);
        // The events are sent once the frame is built and on the stage, so listeners added up to
        // then hear half, full and complete in that order.
        info->dispatchEvent(rt::ProgressEvent(rt::events::PROGRESS, 50, 100));
        info->dispatchEvent(rt::ProgressEvent(rt::events::PROGRESS, 100, 100));
        info->dispatchEvent(rt::Event(rt::events::COMPLETE));
    }
    std::vector<std::string> traces() const {
        std::vector<std::string> t;
        for (auto& l : platform.lines())
            if (l.rfind("trace ", 0) == 0) t.push_back(l.substr(6));
        // Only lines starting with "trace " count, and those six characters are cut off: "trace
        // oven" gives "oven".
        return t;
    }
    // Names of the frame's children, bottom to top, by symbol.
    std::vector<std::string> layers() const {
        std::vector<std::string> out;
        // Children that are not movie clips or have no symbol are skipped, so positions in the
        // result need not match child indexes.
        for (auto& c : frame->children())
            if (auto* clip = dynamic_cast<rt::MovieClip*>(c.get()); clip && clip->symbol()) out.push_back(clip->symbol()->name);
        return out;
    }
    // Clicks the centre of the object's bounds: a 40x40 button at (700,400) is pressed at
    // (720,420). Anything in front of that point would take the press instead.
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
    // gameIndex must already point at an entry of gameArray; nothing checks it here.
    rt::MovieClip& screen() { return *frame->gameArray[std::size_t(frame->gameIndex)]; }
    // Releases the control that ends the screen on show (a stand-in's arrow, or replay).
    void finishScreen() {
        auto end = screen().getChildByName("arrow");
        releaseOn(end ? *end : *screen().getChildByName("replayButton"));
    }
};

}  // namespace framefixture
