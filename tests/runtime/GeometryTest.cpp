// Bounds in any object's coordinates, point conversion and overlap.
#include <gtest/gtest.h>

#include "support/Fixture.hpp"

using namespace rt;

namespace {

struct GeometryTest : ::testing::Test, fixture::WorldWithLibrary {
    int square = 0;
    void SetUp() override {
        // The picture is centred on its own origin, so an object placed at x covers x - 10 to x +
        // 10, and turning it leaves its centre in place.
        square = lib.image("square", {-10, -10, 20, 20});
        l = lib.done();
    }
};

// Compares within 1e-9, since rotation brings in sines and cosines that rarely come out exact in
// doubles.
void expectRect(Rect r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

TEST_F(GeometryTest, BoundsFollowScaleRotationAndCountHiddenChildren) {
    auto parent = make<Sprite>();
    parent->setX(100);
    parent->setY(50);
    parent->setScaleX(2);
    parent->setScaleY(2);
    world.stage().addChild(parent);
    auto a = fixture::box(l, square, "a");
    auto b = fixture::box(l, square, "b", 30, 0);
    b->setVisible(false);
    parent->addChild(a);
    parent->addChild(b);
    // Measured in the parent's own coordinates, its position and scale play no part: a covers
    // -10..10 and the hidden b 20..40, together 50 wide.
    expectRect(parent->getBounds(parent.get()), -10, -10, 50, 20);
    // With nullptr the parent's transform is applied: x is 100 + 2 * -10 = 80, and the 50 by 20
    // box doubles to 100 by 40.
    expectRect(parent->getBounds(nullptr), 80, 30, 100, 40);
    expectRect(b->getBounds(a.get()), 20, -10, 20, 20);

    a->setRotation(45);
    double half = 10 * std::sqrt(2.0);
    // A square turned by 45 degrees reaches half its diagonal each way, about 14.14 instead of 10.
    expectRect(a->getBounds(parent.get()), -half, -half, 2 * half, 2 * half);
    // The width is taken after the parent's own scale: from -half to b's right edge at 40, then
    // doubled.
    EXPECT_NEAR(parent->width(), 2 * (40 + half), 1e-9);
}

TEST_F(GeometryTest, PointsConvertBothWays) {
    auto p = make<Sprite>();
    p->setX(200);
    p->setY(100);
    p->setRotation(90);
    p->setScaleX(2);
    world.stage().addChild(p);
    // Scale applies before rotation: (10, 0) becomes (20, 0), turns to (0, 20), then moves to
    // (200, 120).
    Point g = p->localToGlobal({10, 0});
    EXPECT_NEAR(g.x, 200, 1e-9);
    EXPECT_NEAR(g.y, 120, 1e-9);
    Point back = p->globalToLocal(g);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(GeometryTest, OverlapOnTheStageWhateverTheParents) {
    auto left = make<Sprite>(), right = make<Sprite>();
    right->setX(300);
    world.stage().addChild(left);
    world.stage().addChild(right);
    auto a = fixture::box(l, square, "a", 100, 100);
    auto b = fixture::box(l, square, "b", -185, 100);  // at stage x 115: overlaps a by 5
    left->addChild(a);
    right->addChild(b);
    EXPECT_TRUE(a->hitTestObject(*b));
    // b is now centred on stage x 120, so its left edge at 110 meets a's right edge: an overlap of
    // zero width is no hit.
    b->setX(-180);  // touching edges only
    EXPECT_FALSE(a->hitTestObject(*b));
    b->setX(-185);
    b->setVisible(false);  // shown or not plays no part
    EXPECT_TRUE(a->hitTestObject(*b));
}

TEST_F(GeometryTest, ChildIndexRulesAndErrors) {
    auto c = make<Sprite>();
    std::vector<std::shared_ptr<Sprite>> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(make<Sprite>());
        kids.back()->setName("k" + std::to_string(i));
        c->addChild(kids.back());
    }
    c->addChild(kids[0]);  // re-adding moves to the top
    EXPECT_EQ(c->getChildIndex(*kids[0]), 2);
    EXPECT_EQ(c->getChildByName("k1"), kids[1]);
    EXPECT_EQ(c->getChildByName("nope"), nullptr);
    // With three children the last valid index is 2; the count itself is already out of range.
    EXPECT_THROW(c->setChildIndex(*kids[1], 3), RangeError);
    auto stranger = make<Sprite>();
    EXPECT_THROW(c->removeChild(*stranger), ArgumentError);
    EXPECT_THROW(c->setChildIndex(*stranger, 0), ArgumentError);
    EXPECT_THROW(kids[1]->addChild(c), ArgumentError);  // no cycles
}

// A child handed over through the very pointer that its old parent keeps arrives whole: the
// old parent lets go of that pointer on the way (the sanitizer build would see a dangling one).
TEST_F(GeometryTest, AChildMovesBetweenParentsThroughItsOldParentsOwnPointer) {
    auto from = make<Sprite>(), to = make<Sprite>();
    for (const char* name : {"a", "b"}) {
        auto c = make<Sprite>();
        c->setName(name);
        from->addChild(c);
    }
    to->addChild(from->children()[0]);
    // Once "a" has left, "b" is the old parent's first child; inserting it at 0 puts it below "a".
    to->addChildAt(from->children()[0], 0);
    ASSERT_EQ(to->numChildren(), 2);
    EXPECT_EQ(to->getChildAt(0)->name(), "b");
    EXPECT_EQ(to->getChildAt(1)->name(), "a");
    EXPECT_EQ(from->numChildren(), 0);
    EXPECT_EQ(to->getChildAt(0)->parent(), to.get());
}

}  // namespace
