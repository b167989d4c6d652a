// The hit test passes over subtrees by bounds it keeps between tests: every change that moves
// what can be hit must be seen by the next test.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "runtime/display/SimpleButton.hpp"
#include "support/Fixture.hpp"

using namespace rt;

namespace {

// stage > outer (at 100,100) > inner (at 50,0) > leaf (at 0,0, a 20x20 picture): the leaf
// covers stage 150..170 x 100..120. A clip beside it shows a picture at (400,300) on
// frame 1 and another picture, bigger and elsewhere, on frame 2 under the same layer.
struct Tree {
    fixture::World world;
    fixture::Lib lib;
    int square = lib.image("square", {0, 0, 20, 20});
    int wide = lib.image("wide", {0, 0, 60, 20});
    int clipSymbol = lib.clip("twoFrames", 2);
    std::shared_ptr<const Library> l;
    std::shared_ptr<Sprite> outer = make<Sprite>(), inner = make<Sprite>(), other = make<Sprite>();
    std::shared_ptr<Sprite> leaf;
    std::shared_ptr<MovieClip> clip;

    Tree() {
        lib.place(clipSymbol, 1, Placement::Kind::Picture, square, "", 1, 1, 400, 300);
        lib.place(clipSymbol, 1, Placement::Kind::Picture, wide, "", 2, 2, 500, 400);
        l = lib.done();
        leaf = fixture::box(l, square, "leaf");
        outer->setName("outer");
        inner->setName("inner");
        other->setName("other");
        outer->setX(100);
        outer->setY(100);
        inner->setX(50);
        other->setX(600);
        world.stage().addChild(outer);
        outer->addChild(inner);
        inner->addChild(leaf);
        world.stage().addChild(other);
        clip = make<MovieClip>(l, clipSymbol);
        clip->setName("clip");
        clip->stop();
        world.stage().addChild(clip);
    }
    std::string at(double x, double y) {
        auto t = world.runtime.pointer().targetAt({x, y});
        return t->name().empty() ? "stage" : t->name();
    }
};

TEST(HitBounds, EveryChangeOfWhatCanBeHitIsSeenByTheNextTest) {
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
        double x, y;
        const char* before;  // at that point before the change
        const char* after;
    };
    const Case cases[] = {
        {"an ancestor moves", [](Tree& t) { t.outer->setX(300); }, 355, 105, "stage", "leaf"},
        {"an ancestor moves away", [](Tree& t) { t.outer->setY(-300); }, 155, 105, "leaf", "stage"},
        {"an ancestor grows", [](Tree& t) { t.inner->setScaleX(3); }, 200, 105, "stage", "leaf"},
        {"an ancestor turns", [](Tree& t) { t.inner->setRotation(90); }, 145, 105, "stage", "leaf"},
        {"the object itself moves", [](Tree& t) { t.leaf->setY(200); }, 155, 305, "stage", "leaf"},
        {"a child is added far out",
         [](Tree& t) { t.inner->addChild(fixture::box(t.l, t.square, "added", 500, 300)); }, 655, 405, "stage",
         "added"},
        {"a child is removed", [](Tree& t) { t.inner->removeChild(*t.leaf); }, 155, 105, "leaf", "stage"},
        {"a child moves to another parent", [](Tree& t) { t.other->addChild(t.leaf); }, 605, 5, "stage", "leaf"},
        {"a timeline frame changes", [](Tree& t) { t.clip->gotoAndStop(2); }, 550, 405, "stage", "clip"},
        {"a timeline frame takes its picture away", [](Tree& t) { t.clip->gotoAndStop(2); }, 405, 305, "clip",
         "stage"},
        {"an object is hidden", [](Tree& t) { t.leaf->setVisible(false); }, 155, 105, "leaf", "stage"},
        {"a hidden object is shown again",
         [](Tree& t) {
             t.leaf->setVisible(false);
             t.at(155, 105);
             t.leaf->setVisible(true);
         },
         155, 105, "leaf", "leaf"},
        {"a grandchild grows inside a moved subtree",
         [](Tree& t) {
             t.outer->setX(0);
             t.at(55, 105);
             t.leaf->setScaleY(10);
         },
         55, 250, "stage", "leaf"},
    };
    for (const Case& c : cases) {
        Tree t;
        // Ask at several points first, so that every bound is kept before the change.
        for (double x : {0.0, 155.0, 405.0, 700.0}) t.at(x, 105);
        EXPECT_EQ(t.at(c.x, c.y), c.before) << c.change;
        c.apply(t);
        EXPECT_EQ(t.at(c.x, c.y), c.after) << c.change;
    }
}

// Scaled to 0 on one axis (as a pop-up animation starts), a picture is a line with no area: no
// point is over it, whether the test walks the tree or asks the object itself.
TEST(HitBounds, APictureSqueezedToNothingCoversNoPoint) {
    for (bool alongX : {true, false}) {
        Tree t;
        if (alongX)
            t.leaf->setScaleX(0);
        else
            t.leaf->setScaleY(0);
        for (Point p : {Point{150, 100}, Point{155, 105}, Point{600, 400}}) {
            EXPECT_FALSE(t.leaf->hitTestPoint(p.x, p.y)) << alongX << " " << p.x << "," << p.y;
            EXPECT_EQ(t.at(p.x, p.y), "stage") << alongX << " " << p.x << "," << p.y;
        }
    }
}

// A button's hit look is not on the display tree: a point over it alone still finds the
// button, and the container holding it is not passed over.
TEST(HitBounds, AButtonIsFoundOverItsHitLookAlone) {
    fixture::World world;
    fixture::Lib lib;
    int small = lib.image("small", {0, 0, 10, 10});
    int big = lib.image("big", {0, 0, 100, 100});
    rt::SymbolDef button;
    button.name = "button";
    button.kind = SymbolDef::Kind::Button;
    button.frames.resize(4);
    lib.lib->symbols.push_back(button);
    int symbol = int(lib.lib->symbols.size()) - 1;
    lib.place(symbol, 1, Placement::Kind::Picture, small, "", 1, 3);
    lib.place(symbol, 2, Placement::Kind::Picture, big, "", 4, 4);
    auto l = lib.done();
    auto holder = make<Sprite>();
    holder->setX(200);
    auto b = make<SimpleButton>(l, symbol);
    b->setName("button");
    holder->addChild(b);
    world.stage().addChild(holder);
    auto name = [&](double x, double y) { return world.runtime.pointer().targetAt({x, y})->name(); };
    EXPECT_EQ(name(205, 5), "button");
    EXPECT_EQ(name(280, 80), "button");
    EXPECT_EQ(name(320, 80), "");
}

}  // namespace

namespace {

// What a press finds with nothing kept between tests: every shown child, top first, with the
// same rules for pictures and the two mouse switches as the runtime's own walk.
DisplayObject::Hit walkEverything(DisplayObject& o, Point p, const Matrix& m) {
    DisplayObjectContainer* c = o.asContainer();
    if (!c) return o.hitTest(p, m);
    const DisplayObjectContainer::Children kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject& k = **it;
        if (!k.visible()) continue;
        DisplayObject::Hit h = walkEverything(k, p, m * k.localMatrix());
        if (!h.hit) continue;
        if (!c->mouseChildren()) h.target = nullptr;
        if (h.target) return h;
        if (c->mouseEnabled()) return {true, c};
    }
    return {};
}

}  // namespace

// A long run of random changes to a tree of sprites, pictures, buttons and timeline clips (some
// playing on with the frame ticks): after every change, the press the runtime finds at random
// points is the one a walk over everything finds.
TEST(HitBounds, RandomChangesNeverLeaveAStaleBound) {
    fixture::World world;
    fixture::Lib lib;
    int square = lib.image("square", {0, 0, 20, 20});
    int wide = lib.image("wide", {-30, -5, 60, 10}, true);
    int clipSymbol = lib.clip("threeFrames", 3);  // a picture here, another there, then none
    lib.place(clipSymbol, 1, Placement::Kind::Picture, square, "", 1, 1, 40, 30);
    lib.place(clipSymbol, 2, Placement::Kind::Picture, wide, "", 2, 2, -50, 60);
    rt::SymbolDef buttonDef;
    buttonDef.name = "button";
    buttonDef.kind = SymbolDef::Kind::Button;
    buttonDef.frames.resize(4);
    lib.lib->symbols.push_back(buttonDef);
    const int buttonSymbol = int(lib.lib->symbols.size()) - 1;
    lib.place(buttonSymbol, 1, Placement::Kind::Picture, square, "", 1, 3);
    lib.place(buttonSymbol, 2, Placement::Kind::Picture, wide, "", 4, 4, 30, 30);
    auto l = lib.done();

    std::mt19937 random(20261224);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<std::size_t>(0, n - 1)(random)); };

    std::vector<std::shared_ptr<DisplayObject>> all;  // everything ever made, on the stage or not
    auto containers = [&] {
        std::vector<DisplayObjectContainer*> out{&world.stage()};
        for (auto& o : all)
            if (auto* c = o->asContainer()) out.push_back(c);
        return out;
    };
    auto make = [&]() -> std::shared_ptr<DisplayObject> {
        switch (pick(4)) {
            case 0: return fixture::box(l, pick(2) ? square : wide, "", uniform(0, 700), uniform(0, 400));
            case 1: {
                auto c = rt::make<MovieClip>(l, clipSymbol);
                if (pick(2)) c->stop();  // the others play on with the frame ticks
                return c;
            }
            case 2: {
                auto b = rt::make<SimpleButton>(l, buttonSymbol);
                b->setX(uniform(0, 700));
                b->setY(uniform(0, 400));
                return b;
            }
            default: return rt::make<Sprite>();
        }
    };
    for (int i = 0; i < 12; ++i) {
        all.push_back(make());
        world.stage().addChild(all.back());
    }

    const std::function<void(DisplayObject&)> changes[] = {
        [&](DisplayObject& o) { o.setX(uniform(-100, 800)); },
        [&](DisplayObject& o) { o.setY(uniform(-100, 500)); },
        [&](DisplayObject& o) { o.setScaleX(pick(8) ? uniform(-2, 3) : 0); },
        [&](DisplayObject& o) { o.setScaleY(uniform(-2, 3)); },
        [&](DisplayObject& o) {  // back to a plain placement now and then, so that much stays in reach
            o.setScaleX(1);
            o.setScaleY(1);
            o.setRotation(0);
            o.setVisible(true);
            if (auto* c = dynamic_cast<InteractiveObject*>(&o)) c->setMouseEnabled(true);
            if (auto* c = o.asContainer()) c->setMouseChildren(true);
            if (!o.parent() || pick(2)) world.stage().addChild(o.shared());
        },
        [&](DisplayObject& o) { o.setRotation(uniform(-180, 180)); },
        [&](DisplayObject& o) { o.setVisible(!o.visible()); },
        [&](DisplayObject& o) {
            if (auto* c = dynamic_cast<InteractiveObject*>(&o)) c->setMouseEnabled(!c->mouseEnabled());
        },
        [&](DisplayObject& o) {
            if (auto* c = o.asContainer()) c->setMouseChildren(!c->mouseChildren());
        },
        [&](DisplayObject& o) {
            if (auto* c = dynamic_cast<MovieClip*>(&o)) c->gotoAndStop(c->currentFrame() % 3 + 1);
        },
        [&](DisplayObject&) { world.runtime.advanceFrames(1); },
        [&](DisplayObject& o) {  // to another parent, never into itself or below itself
            std::vector<DisplayObjectContainer*> homes = containers();
            DisplayObjectContainer* home = homes[pick(homes.size())];
            for (DisplayObject* a = home; a; a = a->parent())
                if (a == &o) return;
            const int places = home->numChildren() + (o.parent() == home ? 0 : 1);
            home->addChildAt(o.shared(), int(pick(std::size_t(places))));
        },
        [&](DisplayObject& o) {
            if (auto* p = o.parent()) p->setChildIndex(o, int(pick(std::size_t(p->numChildren()))));
        },
        [&](DisplayObject& o) {
            if (auto* p = o.parent()) p->removeChild(o);
        },
        [&](DisplayObject&) {
            std::vector<DisplayObjectContainer*> homes = containers();
            all.push_back(make());
            homes[pick(homes.size())]->addChild(all.back());
        },
    };

    int checked = 0;
    for (int step = 0; step < 4000; ++step) {
        // The plain placement (the fifth) is as likely as all the other changes together.
        const std::size_t change = pick(2) ? 4 : pick(std::size(changes));
        changes[change](*all[pick(all.size())]);
        for (int probe = 0; probe < 6; ++probe) {
            // Half the probes at random, half in or near what something covers now.
            Point p{uniform(-50, 850), uniform(-50, 530)};
            if (probe % 2) {
                const Rect b = all[pick(all.size())]->getBounds(nullptr);
                p = {b.x + uniform(-0.1, 1.1) * b.width, b.y + uniform(-0.1, 1.1) * b.height};
            }
            std::shared_ptr<DisplayObject> found = world.runtime.pointer().targetAt(p);
            DisplayObject::Hit expected = walkEverything(world.stage(), p, world.stage().localMatrix());
            DisplayObject* want = expected.target ? expected.target : &world.stage();
            ASSERT_EQ(found.get(), want) << "step " << step << " at " << p.x << "," << p.y;
            checked += want != &world.stage();
        }
    }
    EXPECT_GT(checked, 2000) << "many probes should find something, or the run tests little";
}
