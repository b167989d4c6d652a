// The hit test passes over subtrees by bounds it keeps between tests: every change that moves
// what can be hit must be seen by the next test.
#include <gtest/gtest.h>

#include <functional>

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
