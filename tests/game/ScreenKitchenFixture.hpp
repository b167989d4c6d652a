#pragma once
// A small kitchen in memory: every child the kitchen screen reaches by name, each a 40x40
// picture centred on its place (hit boxes 30x30), laid out apart from one another and from
// the bubble (195..395 x 40..120), with short animations whose labels sit on frames that
// cannot be confused with first or last frames:
//   door     12 frames: idle 1, pause 5, end 11      oven button  5 frames: idle 1, 30min 3, done 5
//   spoon in the dish copy 8 frames, "out" at 5      ornaments 6 frames, ornate 4, raw: empty 1, full 2 of 3
// The plate lies under the stack of plates, so that a press on the stack reaches the stack.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/customEvents/CustomEvent.hpp"
#include "game/src/DraggableElement.hpp"
#include "game/src/ScreenKitchen.hpp"
#include "support/Fixture.hpp"

namespace kitchenfixture {

using Kind = rt::Placement::Kind;

struct Library {
    fixture::Lib b;
    int block = b.image("block", {-20, -20, 40, 40});
    int small = b.image("small", {-15, -15, 30, 30});
    std::uint32_t key = 1;

    void pic(int symbol, int image, int frames = 1) { b.place(symbol, key++, Kind::Picture, image, "", 1, frames); }
    void put(int symbol, int ref, const std::string& name, double x = 0, double y = 0, int frames = 1) {
        b.place(symbol, key++, Kind::Symbol, ref, name, 1, frames, x, y);
    }
    // A clip of `frames` frames showing a small picture on each.
    int part(const std::string& name, int frames = 1, const std::string& cls = "") {
        int s = b.clip(name, frames, cls);
        pic(s, small, frames);
        return s;
    }
    // An item: a block picture, and a hit box unless `box` is false.
    int item(const std::string& name, int frames = 1, bool box = true) {
        int s = b.clip(name, frames, "DraggableElement");
        pic(s, block, frames);
        if (box) put(s, hitBox, "hitTestBox", 0, 0, frames);
        return s;
    }

    int hitBox = part("HitBox");

    std::shared_ptr<const rt::Library> build() {
        int balloon = b.image("balloon", {0, 0, 200, 80});
        int shape = b.clip("BubbleShape", 3);
        pic(shape, balloon, 3);
        b.label(shape, "1", 1);
        b.label(shape, "right_center", 2);
        b.label(shape, "bottom_right", 3);
        int anim = b.clip("BubbleAnim", 6);
        put(anim, shape, "bubble", 0, 0, 6);
        int bubble = b.clip("BubbleText");
        put(bubble, anim, "anim");

        int handPic = b.image("finger", {0, 0, 10, 10});
        int poses = b.clip("HandPoses", 2);
        pic(poses, handPic, 2);
        b.label(poses, "left", 1);
        b.label(poses, "right", 2);
        int hand = b.clip("HandTooltip");
        put(hand, poses, "hand");

        int raw = part("Raw", 3);
        b.label(raw, "empty", 1);
        b.label(raw, "full", 2);
        int cooked = part("Cooked");
        int dishTurkey = b.clip("DishTurkey", 1, "DraggableElement");
        put(dishTurkey, raw, "raw");
        put(dishTurkey, cooked, "cooked");

        int stuffing = part("Stuffing");
        int spoonAnim = b.clip("SpoonAnim");
        put(spoonAnim, stuffing, "stuffing");
        int dishSpoon = part("DishSpoon", 8);
        put(dishSpoon, spoonAnim, "anim", 0, 0, 8);
        b.label(dishSpoon, "out", 5);

        int dish = item("tavacurcan");
        put(dish, dishSpoon, "spoon");
        put(dish, dishTurkey, "turkey");

        int spoon = item("spoonsit", 1, false);
        put(spoon, stuffing, "stuffing");

        int bowl = part("Bowl");
        put(bowl, hitBox, "hitTestBox");

        int ovenPlate = part("OvenPlate");
        int ovenTurkey = b.clip("turkey_oven", 1, "DraggableElement");
        put(ovenTurkey, hitBox, "hitTestBox");
        put(ovenTurkey, raw, "raw");
        put(ovenTurkey, ovenPlate, "plate");
        put(ovenTurkey, cooked, "cooked");

        int door = b.clip("Door", 12);
        b.place(door, key++, Kind::Picture, block, "", 1, 12);
        put(door, ovenTurkey, "turkey_oven", 0, 0, 12);
        put(door, hitBox, "hitTestBox", 0, 0, 12);
        b.label(door, "idle", 1);
        b.label(door, "pause", 5);
        b.label(door, "end", 11);
        int ovenButton = part("OvenButton", 5);
        b.label(ovenButton, "idle", 1);
        b.label(ovenButton, "30min", 3);
        b.label(ovenButton, "done", 5);
        int oven = b.clip("Oven");
        put(oven, door, "door", 20, 0);
        put(oven, ovenButton, "button", 100, -60);

        int ornament = part("Ornament", 6);
        int pie = item("pieView");
        put(pie, ornament, "ornament", 0, 0);
        int ornate = part("Ornate", 4);
        int cream = item("tub2", 2);
        put(cream, ornate, "ornate", 0, 0, 2);

        int platePart = part("PlatePart");
        int served = item("platebig");
        for (const char* p : {"plate", "turkey", "salad", "oranges", "lemons"}) put(served, platePart, p);

        int plates = part("Plates");
        int arrow = part("Arrow");
        int more = b.clip("MoreButton", 4);
        b.sym(more).kind = rt::SymbolDef::Kind::Button;
        pic(more, block, 4);

        int screen = b.clip("ScreenKitchen", 1, "ScreenKitchen");
        put(screen, oven, "oven", 80, 220);
        put(screen, bowl, "bowl", 720, 300);
        put(screen, item("plateView", 1, false), "plate", 720, 400);
        put(screen, plates, "plates", 720, 420);
        put(screen, served, "turkey_done", 300, 420);
        put(screen, dish, "turkey_dish", 300, 300);
        put(screen, dish, "turkey_dish_dummy", 450, 300);
        put(screen, pie, "pie", 560, 180);
        put(screen, pie, "pie_dummy", 450, 200);
        put(screen, cream, "cream_dummy", 450, 160);
        put(screen, cream, "cream", 660, 180);
        put(screen, spoon, "spoon", 620, 300);
        put(screen, ovenTurkey, "turkey", 200, 380);
        put(screen, item("turkey_doneVIew", 1, false), "turkey_cooked", 300, 300);
        put(screen, item("saladView", 1, false), "salad", 500, 420);
        put(screen, item("morcoviView", 1, false), "oranges", 580, 420);
        put(screen, item("porto", 1, false), "lemons", 660, 420);
        put(screen, arrow, "arrow", 750, 420);
        put(screen, more, "moreButton", 750, 200);
        return b.done();
    }
};

// The stage broadcasts and the screen's completions, in the order they came.
struct Heard : rt::Receiver {
    std::vector<std::string> seen;
    void on(rt::Event& e) { seen.push_back(e.type()); }
    std::vector<std::string> take() { return std::exchange(seen, {}); }
};

struct Kitchen {
    fixture::World world;
    Heard heard;
    std::shared_ptr<game::ScreenKitchen> screen;
    rt::Runtime& runtime = world.runtime;

    // `edit` may change the library before the screen is made.
    explicit Kitchen(const std::function<void(Library&)>& edit = nullptr) {
        Library lib;
        if (edit) edit(lib);
        runtime.symbols().addLibrary(lib.build());
        runtime.symbols().registerClass<game::DraggableElement>("DraggableElement");
        for (const char* type : {game::CustomEvent::CURSOR_HIDE, game::CustomEvent::CURSOR_SHOW})
            world.stage().addEventListener(type, rt::Handler(&heard, &Heard::on));
        screen = rt::make<game::ScreenKitchen>();
        screen->addEventListener(rt::events::COMPLETE, rt::Handler(&heard, &Heard::on));
        world.stage().addChild(screen);
    }

    std::shared_ptr<game::DraggableElement> item(const std::string& name) const {
        return screen->child<game::DraggableElement>(name);
    }
    std::shared_ptr<rt::MovieClip> clip(const std::string& name) const { return screen->child<rt::MovieClip>(name); }
    std::shared_ptr<rt::MovieClip> door() const { return clip("oven")->child<rt::MovieClip>("door"); }
    std::shared_ptr<rt::MovieClip> ovenButton() const { return clip("oven")->child<rt::MovieClip>("button"); }
    std::shared_ptr<game::DraggableElement> ovenTurkey() const {
        return door()->child<game::DraggableElement>("turkey_oven");
    }
    std::shared_ptr<rt::MovieClip> dishSpoon() const { return item("turkey_dish_dummy")->child<rt::MovieClip>("spoon"); }
    static std::shared_ptr<rt::DisplayObject> part(const rt::DisplayObjectContainer& c, const std::string& name) {
        return c.child<rt::DisplayObject>(name);
    }
    static std::string rawLabel(const rt::DisplayObjectContainer& turkey) {
        return turkey.child<rt::MovieClip>("raw")->currentFrameLabel();
    }

    static rt::Point centre(const rt::DisplayObject& o) {
        rt::Rect r = o.getBounds(nullptr);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The centre on the stage of a target's hit box.
    static rt::Point boxOf(const rt::DisplayObjectContainer& target) { return centre(*part(target, "hitTestBox")); }
    // Where the hand points when it points at `o`: its place in its parent, on the stage.
    static rt::Point placeOf(const rt::DisplayObject& o) { return o.parent()->localToGlobal({o.x(), o.y()}); }

    void moveTo(rt::Point p) { runtime.pointerMove(p.x, p.y); }
    void press() { runtime.pointerDown(); }
    void release() { runtime.pointerUp(); }
    void pressAt(rt::Point p) { moveTo(p), press(); }
    void clickAt(rt::Point p) { moveTo(p), press(), release(); }
    void tick(int n = 1) { runtime.advanceFrames(n); }
    // The close of the first bubble, five seconds after the screen came.
    void waitForStart() { runtime.advanceTo(rt::fromMs(5000)); }
    // Takes the item at its place and lets go of it over the target's hit box.
    void carry(const std::string& name, const rt::DisplayObjectContainer& target) {
        pressAt(centre(*item(name)));
        moveTo(boxOf(target));
        tick();
        release();
    }
    // With something already carried: over the target's box, a tick, then let go.
    void bringTo(const rt::DisplayObjectContainer& target) {
        moveTo(boxOf(target));
        tick();
        release();
    }
};

}  // namespace kitchenfixture
